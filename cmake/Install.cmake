# Installing the game like a desktop program, and its .deb.
#
#   cmake --install build --prefix ~/.local      (or /usr/local, ...)
#   cd build && cpack -G DEB
#
# The game finds its content at <exe dir>/../share/tiltmaze, so the destinations below are
# fixed rather than taken from GNUInstallDirs.

set(TILTMAZE_APP_ID io.github.tiltmaze.Tiltmaze)
set(TILTMAZE_ICON_SIZES 16 32 48 64 128 256)
set(TILTMAZE_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

# The build tree gets an install's shape: build/share/tiltmaze is the source tree's
# content/, so every program in build/bin reads (and the content tools write) the real files.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/content ${CMAKE_BINARY_DIR}/share/tiltmaze RESULT link_result SYMBOLIC)
if(NOT link_result STREQUAL "0")
  message(FATAL_ERROR "Cannot link ${CMAKE_BINARY_DIR}/share/tiltmaze to the content: ${link_result}")
endif()

install(TARGETS tiltmaze RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION share/tiltmaze)
install(FILES ${TILTMAZE_PACKAGING}/${TILTMAZE_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${TILTMAZE_PACKAGING}/${TILTMAZE_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${TILTMAZE_PACKAGING}/${TILTMAZE_APP_ID}.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size IN LISTS TILTMAZE_ICON_SIZES)
  install(FILES ${TILTMAZE_PACKAGING}/icons/${size}x${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${TILTMAZE_APP_ID}.png)
endforeach()

set(CPACK_PACKAGE_NAME tiltmaze)
set(CPACK_PACKAGE_VENDOR "The tiltmaze developers")
set(CPACK_PACKAGE_CONTACT "The tiltmaze developers <tiltmaze@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D tilt-maze game: roll the marbles into their holes")
set(CPACK_PACKAGE_DESCRIPTION "Tilt a board with walls and holes and roll one or more marbles into \
their target holes. Tilt with the keys, a gamepad, the mouse or an accelerometer, or steer by dragging.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# dpkg-shlibdeps names the Debian packages of the libraries the game links; the GL itself
# is loaded at run time (GLX under X11, EGL under Wayland), so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
include(CPack)

# Checks of what gets installed. The validators come with scripts/setup.sh; without one, its
# test shows as disabled rather than passing.
find_program(TILTMAZE_APPSTREAMCLI appstreamcli)
find_program(TILTMAZE_DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(TILTMAZE_RSVG_CONVERT rsvg-convert)
add_test(NAME packaging.metainfo
  COMMAND ${TILTMAZE_APPSTREAMCLI} validate --no-net ${TILTMAZE_PACKAGING}/${TILTMAZE_APP_ID}.metainfo.xml)
add_test(NAME packaging.desktop_file
  COMMAND ${TILTMAZE_DESKTOP_FILE_VALIDATE} ${TILTMAZE_PACKAGING}/${TILTMAZE_APP_ID}.desktop)
add_test(NAME packaging.icons_match_svg
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/icon-check
          "-DSIZES=${TILTMAZE_ICON_SIZES}" -P ${CMAKE_CURRENT_LIST_DIR}/CheckIcons.cmake)
if(NOT TILTMAZE_APPSTREAMCLI)
  set_tests_properties(packaging.metainfo PROPERTIES DISABLED TRUE)
endif()
if(NOT TILTMAZE_DESKTOP_FILE_VALIDATE)
  set_tests_properties(packaging.desktop_file PROPERTIES DISABLED TRUE)
endif()
if(NOT TILTMAZE_RSVG_CONVERT)
  set_tests_properties(packaging.icons_match_svg PROPERTIES DISABLED TRUE)
endif()

# An install into a folder of the build tree, moved elsewhere, plays a session: nothing
# about where it was built or first installed may matter.
add_test(NAME packaging.relocated_install
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/install-check
          -DCONFIG=$<CONFIG> -DAPP_ID=${TILTMAZE_APP_ID} -DVERSION=${PROJECT_VERSION} "-DSIZES=${TILTMAZE_ICON_SIZES}"
          -P ${CMAKE_CURRENT_LIST_DIR}/CheckInstall.cmake)
