# The game installed as a desktop game: `cmake --install build --prefix P`. The folders are
# GNUInstallDirs' own, so a Debian package's -DCMAKE_INSTALL_BINDIR=games works as it is.
include(GNUInstallDirs)

# The command; the game keeps the player's files in a folder of this name under the XDG data
# home, as core/data_folder.h's PROGRAM_NAME says.
set(GARDEN_COMMAND hanabatake)
# The game has no home on the web yet: a packager sets the identity and the page that the
# desktop metadata points to (its screenshots are tests/golden/*.png, published there).
set(GARDEN_APP_ID "org.example.hanabatake" CACHE STRING "The desktop's reverse-domain identity")
set(GARDEN_HOME_PAGE "https://hanabatake.example.org/" CACHE STRING
  "The game's web page, ending in /; the screenshots lie under it")
set(GARDEN_RELEASE_DATE 2027-01-02)
# Where the atlas and window icons go; Debian's games policy would have share/games/hanabatake.
set(GARDEN_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/${GARDEN_COMMAND}" CACHE STRING
  "The folder of the installed atlas and icons, relative to the prefix")

# The installed program finds its data relative to its own folder, so that a prefix given only
# at install time, or a copied one, still works.
set(GARDEN_INSTALL_FULL_DATADIR ${GARDEN_INSTALL_DATADIR})
if(NOT IS_ABSOLUTE "${GARDEN_INSTALL_FULL_DATADIR}")
  set(GARDEN_INSTALL_FULL_DATADIR ${CMAKE_INSTALL_PREFIX}/${GARDEN_INSTALL_DATADIR})
endif()
file(RELATIVE_PATH GARDEN_INSTALLED_DATA ${CMAKE_INSTALL_FULL_BINDIR} ${GARDEN_INSTALL_FULL_DATADIR})

# The rules, once the game and its data are targets.
function(garden_install)
  set(_files ${CMAKE_BINARY_DIR}/files)
  set(_generated ${CMAKE_BINARY_DIR}/install)
  set(_resources ${CMAKE_SOURCE_DIR}/resources/install)
  # For the manual page.
  string(TOUPPER ${GARDEN_COMMAND} GARDEN_COMMAND_UPPER)
  set(GARDEN_INSTALLED_FILES ${GARDEN_INSTALL_FULL_DATADIR}/files/)
  install(PROGRAMS $<TARGET_FILE:garden> DESTINATION ${CMAKE_INSTALL_BINDIR}
    RENAME ${GARDEN_COMMAND})
  install(FILES ${_files}/system.dds ${_files}/icon16.dds ${_files}/icon32.dds
    ${_files}/icon48.dds DESTINATION ${GARDEN_INSTALL_DATADIR}/files)
  configure_file(${_resources}/game.desktop.in ${_generated}/${GARDEN_APP_ID}.desktop @ONLY)
  configure_file(${_resources}/game.metainfo.xml.in ${_generated}/${GARDEN_APP_ID}.metainfo.xml
    @ONLY)
  configure_file(${_resources}/game.6.in ${_generated}/${GARDEN_COMMAND}.6 @ONLY)
  install(FILES ${_generated}/${GARDEN_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_generated}/${GARDEN_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${_generated}/${GARDEN_COMMAND}.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endfunction()
