# The Japanese gothic faces cut down to the characters the game can draw, for a page that must
# download its fonts: garden_font_subset(OUT_DIR) writes OUT_DIR/ipag.ttf and OUT_DIR/ipagp.ttf
# and the target font_subsets that builds them, once a build. Made with fontTools (python3-fonttools).

set(GARDEN_IPA_FONT_DIR /usr/share/fonts/opentype/ipafont-gothic CACHE PATH
  "Where the IPA gothic faces ipag.ttf and ipagp.ttf are")
# The characters kept, one code point a line (tools/font_chars.py).
set(GARDEN_FONT_CHARS_FILE ${CMAKE_BINARY_DIR}/font-subset/chars.txt)

# A python3 with fontTools: the first on the path may be another than the system's.
function(garden_check_fonttools result python)
  execute_process(COMMAND ${python} -c "import fontTools.subset"
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
find_program(GARDEN_FONTTOOLS_PYTHON NAMES python3 VALIDATOR garden_check_fonttools
  NO_CMAKE_FIND_ROOT_PATH)
if(GARDEN_FONTTOOLS_PYTHON)
  set(GARDEN_FONT_SUBSETS_POSSIBLE ON)
else()
  set(GARDEN_FONT_SUBSETS_POSSIBLE OFF)
endif()

function(garden_font_subset out_dir)
  if(NOT GARDEN_FONTTOOLS_PYTHON)
    message(FATAL_ERROR "The font subsets need python3 with fontTools (python3-fonttools)")
  endif()
  # One folder a build: the character list is one command's output, seen by one directory.
  if(TARGET font_subsets)
    message(FATAL_ERROR "garden_font_subset: the subsets are made once a build")
  endif()
  # Every text the game, its dialogs and its backends hold as a literal.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h
    ${CMAKE_SOURCE_DIR}/audio/*.cpp ${CMAKE_SOURCE_DIR}/audio/*.h
    ${CMAKE_SOURCE_DIR}/core/*.cpp ${CMAKE_SOURCE_DIR}/core/*.h
    ${CMAKE_SOURCE_DIR}/garden/*.cpp ${CMAKE_SOURCE_DIR}/garden/*.h
    ${CMAKE_SOURCE_DIR}/gfx/*.cpp ${CMAKE_SOURCE_DIR}/gfx/*.h
    ${CMAKE_SOURCE_DIR}/input/*.cpp ${CMAKE_SOURCE_DIR}/input/*.h
    ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/platform/*.h
    ${CMAKE_SOURCE_DIR}/program/*.cpp ${CMAKE_SOURCE_DIR}/program/*.h)
  list(SORT sources)
  add_custom_command(
    OUTPUT ${GARDEN_FONT_CHARS_FILE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font-subset
    COMMAND ${GARDEN_FONTTOOLS_PYTHON} ${CMAKE_SOURCE_DIR}/tools/font_chars.py
      ${GARDEN_FONT_CHARS_FILE} ${sources}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/font_chars.py ${sources}
    COMMENT "Listing the characters the game can draw"
    VERBATIM)

  set(outputs)
  foreach(face ipag ipagp)
    # Our text code draws glyph by glyph through the character map, hinted by the faces' own
    # instructions, with no layout and no kerning: it needs the outlines, metrics and hinting
    # tables, and none of the layout tables. A character the game lacks draws the faces'
    # .notdef box, so that keeps its outline.
    add_custom_command(
      OUTPUT ${out_dir}/${face}.ttf
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${GARDEN_FONTTOOLS_PYTHON} -m fontTools.subset ${GARDEN_IPA_FONT_DIR}/${face}.ttf
        --unicodes-file=${GARDEN_FONT_CHARS_FILE} --output-file=${out_dir}/${face}.ttf
        --hinting --notdef-outline --no-glyph-names --name-IDs=* --name-languages=* --name-legacy
        --drop-tables+=GDEF,GSUB,GPOS,kern
      DEPENDS ${GARDEN_FONT_CHARS_FILE} ${GARDEN_IPA_FONT_DIR}/${face}.ttf
      COMMENT "Subsetting ${face}.ttf to the game's characters"
      VERBATIM)
    list(APPEND outputs ${out_dir}/${face}.ttf)
  endforeach()

  add_custom_target(font_subsets ALL DEPENDS ${outputs})
endfunction()
