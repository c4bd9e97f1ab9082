# Installs the build into a folder, checks what is there, moves the folder and plays a short
# session from the moved copy, then takes its content away.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DCONFIG=... -DAPP_ID=... -DVERSION=... -DSIZES="16;32;..." -P CheckInstall.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(first ${WORK_DIR}/first)
set(moved ${WORK_DIR}/elsewhere/prefix)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${first} --config ${CONFIG}
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

# The game and nothing else: no tests, tools or benchmarks.
file(GLOB programs RELATIVE ${first}/bin ${first}/bin/*)
if(NOT programs STREQUAL "tiltmaze")
  message(FATAL_ERROR "bin/ should hold just tiltmaze, it holds: ${programs}")
endif()
set(expected share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml
  share/icons/hicolor/scalable/apps/${APP_ID}.svg)
foreach(size IN LISTS SIZES)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${first}/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()
# Software centres show the newest release the metainfo lists.
file(READ ${first}/share/metainfo/${APP_ID}.metainfo.xml metainfo)
string(FIND "${metainfo}" "<release version=\"${VERSION}\"" listed)
if(listed EQUAL -1)
  message(FATAL_ERROR "the metainfo lists no release ${VERSION}, the project's version")
endif()
# All of content/, which the build tree links as share/tiltmaze.
file(GLOB_RECURSE shipped RELATIVE ${BUILD_DIR}/share/tiltmaze ${BUILD_DIR}/share/tiltmaze/*)
file(GLOB_RECURSE installed RELATIVE ${first}/share/tiltmaze ${first}/share/tiltmaze/*)
if(NOT shipped OR NOT shipped STREQUAL installed)
  message(FATAL_ERROR "share/tiltmaze is not the content: installed ${installed}")
endif()

file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere ${WORK_DIR}/run)
file(RENAME ${first} ${moved})
file(WRITE ${WORK_DIR}/session.txt "seconds 2\nexpect screen Age_Check\n")

# Runs the moved game in an empty folder; sets rc and err.
macro(play)
  execute_process(COMMAND ${moved}/bin/tiltmaze --headless --script ${WORK_DIR}/session.txt
      --trace ${WORK_DIR}/trace.jsonl --data-dir ${WORK_DIR}/data ${ARGN}
    WORKING_DIRECTORY ${WORK_DIR}/run RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
endmacro()

play()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the moved install's session failed (${rc}): ${err}")
endif()
file(READ ${WORK_DIR}/trace.jsonl trace)
string(FIND "${trace}" "\"kind\":\"scene\",\"name\":\"Main\"" main)
if(main EQUAL -1)
  message(FATAL_ERROR "the moved install's session never reached the Main scene:\n${trace}")
endif()

play(--content ${WORK_DIR}/nowhere)
string(FIND "${err}" "${WORK_DIR}/nowhere" named)
if(rc EQUAL 0 OR named EQUAL -1)
  message(FATAL_ERROR "a missing --content folder should stop the game naming it (${rc}): ${err}")
endif()

file(RENAME ${moved}/share/tiltmaze ${WORK_DIR}/aside)
play()
string(FIND "${err}" "${moved}/share/tiltmaze" named)
if(rc EQUAL 0 OR named EQUAL -1)
  message(FATAL_ERROR "a missing share/tiltmaze should stop the game naming it (${rc}): ${err}")
endif()
play(--content ${WORK_DIR}/aside)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--content should stand in for share/tiltmaze (${rc}): ${err}")
endif()
