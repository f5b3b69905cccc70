# Writes the desktop entry at install time: tools/glimmerwell.desktop.in with the
# launcher's full path in its Exec key, which is known only when installing
# (`--prefix` may change it then). Included by cmake_install.cmake, after
# GLIMMERWELL_DESKTOP_IN, GLIMMERWELL_DESKTOP_OUT and GLIMMERWELL_BINDIR (the
# launcher's directory under the prefix, bin or games) are set.
#
# The path may hold any character, so it is written as the desktop entry rules
# ask, in three layers that a desktop undoes in the opposite order:
#   1. `%` starts a field code (%f, %u, ...): a literal one is `%%`.
#   2. The path is one quoted argument: inside the double quotes `"`, `` ` ``,
#      `$` and `\` each take a backslash before them.
#   3. The key's value is a string, whose own escapes are read first: every
#      backslash of step 2 is doubled, and a tab, newline or carriage return
#      is written as \t, \n or \r.
# So `\` in the path becomes `\\\\` in the file, and `$` becomes `\\$`.

#
# GLIMMERWELL_LAUNCHER_PATH, when given (`cmake -D... -P`), is written instead of
# the installed launcher's path and nothing is installed: CMake's install itself
# takes no prefix with a backslash, so the tests check that escape this way.

if(DEFINED GLIMMERWELL_LAUNCHER_PATH)
  set(launcher "${GLIMMERWELL_LAUNCHER_PATH}")
else()
  set(launcher "${CMAKE_INSTALL_PREFIX}/${GLIMMERWELL_BINDIR}/glimmerwell")
  # Made absolute only when it is not: that would turn a backslash into a slash.
  if(NOT IS_ABSOLUTE "${launcher}")
    get_filename_component(launcher "${launcher}" ABSOLUTE)
  endif()
endif()

set(exec "${launcher}")
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
foreach(special "\"" "`" "$")
  string(REPLACE "${special}" "\\${special}" exec "${exec}")
endforeach()
set(exec "\"${exec}\"")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\t" "\\t" exec "${exec}")
string(REPLACE "\n" "\\n" exec "${exec}")
string(REPLACE "\r" "\\r" exec "${exec}")

set(GLIMMERWELL_EXEC "${exec}")
configure_file("${GLIMMERWELL_DESKTOP_IN}" "${GLIMMERWELL_DESKTOP_OUT}" @ONLY)
if(DEFINED GLIMMERWELL_LAUNCHER_PATH)
  return()
endif()
file(INSTALL "${GLIMMERWELL_DESKTOP_OUT}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
