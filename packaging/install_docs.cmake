# Installs the manual page and the changelog, each compressed as Debian's
# policy asks (gzip -9, no name or time in the header). The manual page names
# the installed files under the prefix, which is known only when installing.
# Included by cmake_install.cmake, after GLIMMERWELL_MAN_IN, GLIMMERWELL_DOCS
# (the folder that holds the configured changelog), GLIMMERWELL_VERSION,
# GLIMMERWELL_RELEASE_DATE, GLIMMERWELL_HOMEPAGE and GLIMMERWELL_BINDIR are set
# (packaging/package.cmake).

set(prefix "${CMAKE_INSTALL_PREFIX}")
if(NOT IS_ABSOLUTE "${prefix}")
  get_filename_component(prefix "${prefix}" ABSOLUTE)
endif()
# In roff text a backslash starts an escape, and a plain hyphen may be drawn as
# a typographic one: both are written as escapes. The prefix starts with "/",
# so no line of the page starts with a control character.
string(REPLACE "\\" "\\e" GLIMMERWELL_PREFIX "${prefix}")
string(REPLACE "-" "\\-" GLIMMERWELL_PREFIX "${GLIMMERWELL_PREFIX}")
configure_file("${GLIMMERWELL_MAN_IN}" "${GLIMMERWELL_DOCS}/glimmerwell.6" @ONLY)

foreach(file glimmerwell.6 changelog)
  execute_process(COMMAND gzip -9 -n -c "${GLIMMERWELL_DOCS}/${file}"
    OUTPUT_FILE "${GLIMMERWELL_DOCS}/${file}.gz" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(INSTALL "${GLIMMERWELL_DOCS}/glimmerwell.6.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/man/man6"
  PERMISSIONS ${readable})
file(INSTALL "${GLIMMERWELL_DOCS}/changelog.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/doc/glimmerwell"
  PERMISSIONS ${readable})
