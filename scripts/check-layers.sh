#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that each layer includes only what it may depend on:
# - the editor and the screen utilities (editor/, screen/ and their public
#   headers) reach the screen through the console model, never through the
#   terminal driver: no <fieldedit/terminal/...>, <fieldedit/terminal.hpp> or
#   private header of terminal/;
# - the console model (console/ and include/fieldedit/console/) is plain C++:
#   no terminal driver either, and no POSIX or other system header; the C++
#   standard headers (<csignal>, <cstdio>) and the C ones are fine, and so is
#   <utf8proc.h>, the Unicode library, plain C on every platform, in its one
#   source (console/characters.cpp);
# - the Windows backend (windows/ and its public headers): no terminal driver,
#   and of the system's headers only <windows.h>;
# - the demo and the examples reach their backend through RunOnConsole, so
#   they build on Windows as on POSIX: no terminal driver, no system header
#   (the examples' tests may include GoogleTest).
# Every file of those folders is read, tracked by git or not.
#   check-layers.sh [SOURCE_DIR]
set -euo pipefail
shopt -s nullglob
cd "${1:-$(dirname "$0")/..}"

# The C standard headers; <signal.h> is left out, its POSIX half comes with it.
readonly kCHeaders=" assert.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h math.h setjmp.h 
  stdalign.h stdarg.h stdbool.h stddef.h stdint.h stdio.h stdlib.h string.h tgmath.h time.h uchar.h wchar.h wctype.h "

privateDriverHeaders=()
for header in terminal/*.hpp terminal/*.h; do privateDriverHeaders+=("${header#terminal/}"); done

offences=0
Offence() {
  echo "$1: includes $2: $3"
  offences=$((offences + 1))
}

# The includes of a file, one "line:name" a line; <name> and "name" alike.
Includes() {
  grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$1" | sed -E 's/^([0-9]+):[^<"]*[<"]([^>"]+)[>"].*/\1:\2/'
}

IsDriverHeader() {
  local name=$1 private
  [[ $name == fieldedit/terminal/* || $name == fieldedit/terminal.hpp ]] && return 0
  for private in "${privateDriverHeaders[@]}"; do
    [[ $name == "$private" || $name == */terminal/"$private" ]] && return 0
  done
  return 1
}

CheckNoDriver() {
  local file=$1 entry
  while IFS= read -r entry; do
    if IsDriverHeader "${entry#*:}"; then Offence "$file:${entry%%:*}" "${entry#*:}" "a terminal driver header"; fi
  done < <(Includes "$file")
}

# Also allowed: the system headers named in $2, space-separated.
CheckNoSystem() {
  local file=$1 allowed=" ${2:-} " entry name
  while IFS= read -r entry; do
    name=${entry#*:}
    if [[ $name == *.h && $kCHeaders != *" $name "* && $allowed != *" $name "* ]]; then Offence "$file:${entry%%:*}" "$name" "a system header"; fi
  done < <(Includes "$file")
}

for file in editor/*.cpp editor/*.hpp screen/*.cpp screen/*.hpp include/fieldedit/editor.hpp \
  include/fieldedit/editor/*.hpp include/fieldedit/screen.hpp include/fieldedit/screen/*.hpp; do
  CheckNoDriver "$file"
done
for file in console/*.cpp console/*.hpp include/fieldedit/console.hpp include/fieldedit/console/*.hpp; do
  CheckNoDriver "$file"
  if [[ $file == console/characters.cpp ]]; then CheckNoSystem "$file" utf8proc.h; else CheckNoSystem "$file"; fi
done

for file in windows/*.cpp windows/*.hpp include/fieldedit/windows.hpp include/fieldedit/windows/*.hpp; do
  CheckNoDriver "$file"
  CheckNoSystem "$file" windows.h
done
for file in demo/*.cpp demo/*.hpp examples/*/*.cpp examples/*/*.hpp; do
  CheckNoDriver "$file"
  [[ $file == *_test.cpp ]] || CheckNoSystem "$file"
done

if ((offences > 0)); then
  echo "layers: $offences include(s) across the layers"
  exit 1
fi
echo "layers: ok"
