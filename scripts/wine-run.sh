#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine with no display, as the Windows build's
# tests do (CMake's emulator for the windows preset):
#   wine-run.sh program.exe [argument...]
# Each run gets a fresh Wine prefix in a temporary directory, set up first,
# and a pseudo-terminal of 80 x 25, so the program has a console of its own
# whatever the caller's standard input is (none at all under CI). The
# program's exit status is the script's.
set -euo pipefail
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
prefix=$(mktemp -d "${TMPDIR:-/tmp}/fieldedit-wine.XXXXXX")
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
quiet() { "$@" </dev/null >/dev/null 2>&1; }
cleanup() {
  quiet env WINEPREFIX="$prefix" "$(dirname "$wine")/wineserver" -k || true
  rm -rf "$prefix"
}
trap cleanup EXIT
quiet "$wine" wineboot -i

command=$(printf '%q ' "$wine" "$@")
# script ends when the program does; its input is a pipe that stays open and
# empty meanwhile, so nothing the caller has (or lacks) is typed into the
# console. The program's standard output goes through a pipe, not the
# console, which would draw it a character at a time.
exec 3< <(exec sleep infinity)
idle=$!
set +e
SHELL=/bin/bash script -qefc "stty rows 25 cols 80; $command | cat; exit \${PIPESTATUS[0]}" /dev/null <&3
status=$?
set -e
kill "$idle"
exit "$status"
