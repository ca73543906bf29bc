# A Debian package of the installed game (cpack -G DEB in a Release build folder). The libraries
# the program links are found by dpkg-shlibdeps; what it opens at run time is listed here: the
# interface font and an OpenGL driver.
set(CPACK_PACKAGE_NAME "drone-game")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A drone-flying game")
set(CPACK_PACKAGE_DESCRIPTION "Pick one of eight drones and fly it over hand-made and streamed levels, \
through circuits of rings against the clock, random goals and a time trial; an arcade ship game \
beside it.")
set(CPACK_PACKAGE_CONTACT "Drone Game developers <developers@drone-game.invalid>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "drone-game")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
include(CPack)
