# The game must not depend on the windowing library. <SDL2/SDL.h> would be found in the
# system include folder by any target, so targets that must stay free of it get a folder
# of same-named headers that stop the build, searched before the system one.
set(GARDEN_SDL_POISON_DIR ${CMAKE_BINARY_DIR}/sdl-poison)
file(GLOB _sdl_headers LIST_DIRECTORIES false "${SDL2_INCLUDEDIR}/SDL2/*.h")
foreach(_header IN LISTS _sdl_headers)
  get_filename_component(_name ${_header} NAME)
  set(_text "#error \"${_name}: only platform/sdl may use SDL\"\n")
  file(CONFIGURE OUTPUT ${GARDEN_SDL_POISON_DIR}/SDL2/${_name} CONTENT "${_text}")
  file(CONFIGURE OUTPUT ${GARDEN_SDL_POISON_DIR}/${_name} CONTENT "${_text}")
endforeach()

function(garden_forbid_sdl target)
  target_include_directories(${target} BEFORE PRIVATE ${GARDEN_SDL_POISON_DIR})
endfunction()
