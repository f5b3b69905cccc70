#!/bin/sh
# Strips the package's program (CMAKE_STRIP, set by tools/package.sh) as
# Debian's own packaging tools do: the symbols, and the compiler's comment and
# note sections.
exec strip --remove-section=.comment --remove-section=.note "$@"
