# What a Debian package and a software centre need beside the game, and the
# package itself: the AppStream metainfo, the manual page, the changelog and
# the copyright file are installed with everything else; CPack turns the
# install into a .deb (tools/package.sh). Included by CMakeLists.txt after the
# game's own install rules. The version is project()'s; the release date, the
# home page and the maintainer are set here, once.

set(GLIMMERWELL_RELEASE_DATE 2026-12-18)  # of the version in project()
set(GLIMMERWELL_RELEASE_NOTE "First release as packages: a .deb and a zip of the browser version.")
set(GLIMMERWELL_ID io.github.glimmerwell.glimmerwell)  # AppStream's component id
set(GLIMMERWELL_HOMEPAGE https://github.com/glimmerwell/glimmerwell)
# Where the metainfo's screenshots are published: the repository's files at
# the release's tag (packaging/make_screenshots.sh makes them).
set(GLIMMERWELL_SCREENSHOTS
  https://raw.githubusercontent.com/glimmerwell/glimmerwell/v${PROJECT_VERSION}/packaging/screenshots)
set(GLIMMERWELL_MAINTAINER "Glimmerwell developers <glimmerwell@users.noreply.github.com>")

# The Debian changelog's date (RFC 5322) of the release date.
execute_process(COMMAND date -u -R -d "${GLIMMERWELL_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE GLIMMERWELL_RELEASE_DATE_RFC5322 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# The copyright file carries the font's licence, indented as its format asks
# (an empty line as " .").
file(READ ${CMAKE_SOURCE_DIR}/assets/fonts/OFL.txt GLIMMERWELL_OFL)
string(REGEX REPLACE "\n+$" "" GLIMMERWELL_OFL "${GLIMMERWELL_OFL}")
string(REGEX REPLACE "\n\n" "\n.\n" GLIMMERWELL_OFL "${GLIMMERWELL_OFL}")
string(REGEX REPLACE "\n\n" "\n.\n" GLIMMERWELL_OFL "${GLIMMERWELL_OFL}")  # runs of empty lines
string(REPLACE "\n" "\n " GLIMMERWELL_OFL " ${GLIMMERWELL_OFL}")

set(GLIMMERWELL_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/metainfo.xml.in ${GLIMMERWELL_PACKAGING_DIR}/${GLIMMERWELL_ID}.metainfo.xml @ONLY)
configure_file(packaging/changelog.in ${GLIMMERWELL_PACKAGING_DIR}/changelog @ONLY)
configure_file(packaging/copyright.in ${GLIMMERWELL_PACKAGING_DIR}/copyright @ONLY)
configure_file(packaging/lintian-overrides ${GLIMMERWELL_PACKAGING_DIR}/lintian-overrides COPYONLY)

install(FILES ${GLIMMERWELL_PACKAGING_DIR}/${GLIMMERWELL_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${GLIMMERWELL_PACKAGING_DIR}/copyright DESTINATION share/doc/glimmerwell)
install(FILES ${GLIMMERWELL_PACKAGING_DIR}/lintian-overrides DESTINATION share/lintian/overrides RENAME glimmerwell)
# The manual page names the installed files, known only when installing
# (`--prefix` may change the prefix then); it and the changelog go compressed
# (packaging/install_docs.cmake).
install(CODE "
  set(GLIMMERWELL_MAN_IN [==[${CMAKE_SOURCE_DIR}/packaging/glimmerwell.6.in]==])
  set(GLIMMERWELL_DOCS [==[${GLIMMERWELL_PACKAGING_DIR}]==])
  set(GLIMMERWELL_VERSION [==[${PROJECT_VERSION}]==])
  set(GLIMMERWELL_RELEASE_DATE [==[${GLIMMERWELL_RELEASE_DATE}]==])
  set(GLIMMERWELL_HOMEPAGE [==[${GLIMMERWELL_HOMEPAGE}]==])
  set(GLIMMERWELL_BINDIR ${GLIMMERWELL_BINDIR})
")
install(SCRIPT packaging/install_docs.cmake)

# --- The Debian package (cpack -G DEB) ----------------------------------------
set(CPACK_PACKAGE_NAME glimmerwell)
set(CPACK_PACKAGE_VENDOR "Glimmerwell developers")
set(CPACK_PACKAGE_CONTACT "${GLIMMERWELL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "platform game on rings of tiles, one level inside the next")
set(CPACK_PACKAGE_DESCRIPTION "A little orange triangle runs and jumps on a world of concentric rings
of tiles: the ground is curved, and down is towards the centre of the rings.
Each of the ten levels is one ring-shaped layer, and the next level always
lies inside the current one; reaching a level's goal zooms the whole world
outward until the deeper layer takes its place. Red zones send you back,
green ones store a checkpoint; there is no way to lose.

It plays with the keyboard or any game controller, in a window or full
screen.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # glimmerwell_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GLIMMERWELL_HOMEPAGE})
# The libraries the game links to, read off the binary by dpkg-shlibdeps; and
# OpenGL, which SDL and libepoxy load at run time (GLX on X11, EGL on Wayland),
# so that no linked library names it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Installed as a system package would be: under /usr, with the desktop entry
# and the manual page naming the files there (CMAKE_INSTALL_PREFIX stays /usr,
# DESTDIR moves the files into the package's tree).
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
