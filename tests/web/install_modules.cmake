# Installs the tests' node modules, as the lock file pins them, into a build folder:
#   cmake -DSOURCE=<tests/web> -DPREFIX=<build>/tests/web -DNPM=<npm> -P install_modules.cmake
# Nothing is done while the installed modules were installed from this very lock file.
foreach(_file package.json package-lock.json)
  configure_file(${SOURCE}/${_file} ${PREFIX}/${_file} COPYONLY)
endforeach()
file(SHA256 ${SOURCE}/package-lock.json _lock)
set(_stamp ${PREFIX}/node_modules/.installed-from-lock)
if(EXISTS ${_stamp})
  file(READ ${_stamp} _installed)
  if(_installed STREQUAL _lock)
    message(STATUS "node modules up to date in ${PREFIX}")
    return()
  endif()
endif()
# puppeteer-core brings no browser of its own: the tests drive the system's chromium.
execute_process(COMMAND ${NPM} ci --no-audit --no-fund --prefix ${PREFIX}
  WORKING_DIRECTORY ${PREFIX} RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "npm ci in ${PREFIX} failed (${_result})")
endif()
file(WRITE ${_stamp} ${_lock})
