# One Debian package with the three programs, their data, the menu entry, the manual pages and
# the room service's unit. tools/package.sh builds it with `cpack -G DEB`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hidden-horde)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Hidden Horde developers")
set(CPACK_PACKAGE_CONTACT "Hidden Horde developers <hidden-horde@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player board game of ranked zombies with hidden ranks")
set(CPACK_PACKAGE_DESCRIPTION "Build an army of ranked zombies, bombs and a flag, then play the computer or \
another person online; every enemy piece looks alike until it fights. With the room service \
horde-rooms (a systemd unit) and the headless simulator horde-sim.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link, found by dpkg-shlibdeps; the text font is read as a
# file, so it is named by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# The service's settings are the operator's: an upgrade keeps an edited file.
if(HORDE_INSTALL_SERVICE)
  file(WRITE "${CMAKE_BINARY_DIR}/packaging/conffiles" "/etc/horde-rooms/settings.json\n")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_BINARY_DIR}/packaging/conffiles")
endif()
include(CPack)
