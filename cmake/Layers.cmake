# The house's layers and the include rules the build enforces.
#
# Every folder of ours is a unit with a set of headers. A target names the units it may use;
# every header of every other unit is shadowed, for that target only, by a same-named header
# that stops the build with the rule it broke. Quoted includes are always written from the
# source root, so the shadow folder, searched first, catches them. SDL's headers are shadowed
# the same way for every target that may not use the SDL backend.

set(GARDEN_UNITS seam core geom gfx input audio durable garden app program
  raster image text dialogs scale host system null sdl web tools fakes)
set(GARDEN_UNIT_seam platform)
foreach(_unit raster image text dialogs scale host system null sdl web)
  set(GARDEN_UNIT_${_unit} platform/${_unit})
endforeach()
set(GARDEN_UNIT_fakes tests/fakes)
foreach(_unit core geom gfx input audio durable garden app program tools)
  set(GARDEN_UNIT_${_unit} ${_unit})
endforeach()

# The headers of one unit, relative to the source root. The seam is platform/'s own headers,
# not its backends' folders.
function(garden_unit_headers unit out)
  set(_dir ${GARDEN_UNIT_${unit}})
  if(unit STREQUAL "seam" OR unit STREQUAL "fakes")
    file(GLOB _headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${_dir}/*.h)
  else()
    file(GLOB_RECURSE _headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${_dir}/*.h)
  endif()
  set(${out} ${_headers} PARENT_SCOPE)
endfunction()

if(SDL2_FOUND)
  file(GLOB GARDEN_SDL_HEADERS LIST_DIRECTORIES false "${SDL2_INCLUDEDIR}/SDL2/*.h")
endif()

# garden_uses(target unit...): the target may include the headers of these units and no other
# of ours; SDL's own headers only when it may use the SDL backend.
function(garden_uses target)
  set(_shadow ${CMAKE_BINARY_DIR}/include-rules/${target})
  file(REMOVE_RECURSE ${_shadow})
  string(REPLACE ";" ", " _allowed "${ARGN}")
  foreach(_unit IN LISTS GARDEN_UNITS)
    if(_unit IN_LIST ARGN)
      continue()
    endif()
    garden_unit_headers(${_unit} _headers)
    foreach(_header IN LISTS _headers)
      file(CONFIGURE OUTPUT ${_shadow}/${_header} CONTENT
        "#error \"${_header}: ${target} may include only the headers of: ${_allowed}\"\n")
    endforeach()
  endforeach()
  if(NOT "sdl" IN_LIST ARGN)
    foreach(_header IN LISTS GARDEN_SDL_HEADERS)
      get_filename_component(_name ${_header} NAME)
      set(_text "#error \"${_name}: only the SDL backend may include SDL\"\n")
      file(CONFIGURE OUTPUT ${_shadow}/SDL2/${_name} CONTENT "${_text}")
      file(CONFIGURE OUTPUT ${_shadow}/${_name} CONTENT "${_text}")
    endforeach()
  endif()
  target_include_directories(${target} BEFORE PRIVATE ${_shadow})
endfunction()

# garden_layer(name folder USES unit... LINKS target...): one library of one folder's sources.
# A folder of headers only gives an interface library (its users' rules check its headers); a
# folder with nothing yet gives no library.
function(garden_layer name folder)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "USES;LINKS")
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  file(GLOB _headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  set(_links)
  foreach(_link IN LISTS ARG_LINKS)
    if(TARGET ${_link})
      list(APPEND _links ${_link})
    endif()
  endforeach()
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${_links} garden_warnings)
    garden_uses(${name} ${ARG_USES})
  elseif(_headers)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${_links})
  endif()
endfunction()
