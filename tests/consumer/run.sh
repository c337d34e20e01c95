#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the built library into a temporary prefix, then builds and runs a
# small program against it, once with find_package and once with pkg-config.
#   run.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$source/tests/consumer" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/cmake" >/dev/null
"$work/cmake/consumer"
PKG_CONFIG_PATH=$(dirname "$(find "$work/prefix" -name fieldedit.pc)")
export PKG_CONFIG_PATH
# The flags alone bring the language mode, whatever the compiler's default.
c++ "$source/tests/consumer/main.cpp" $(pkg-config --cflags --libs fieldedit) -o "$work/pkgconfig-consumer"
"$work/pkgconfig-consumer"
# In an older mode (given after the flags, so it is the one taken) every
# installed header stops with the cause as its first error.
for header in $(cd "$work/prefix/include" && find fieldedit -name '*.hpp' | sort); do
  if echo "#include <$header>" | c++ $(pkg-config --cflags fieldedit) -std=c++17 -fsyntax-only -x c++ - \
    2>"$work/cxx17.txt"; then
    echo "$header compiles as C++17" >&2
    exit 1
  fi
  grep -m 1 ' error: ' "$work/cxx17.txt" | grep -q 'fieldedit needs C++20: compile with -std=c++20' || {
    echo "$header as C++17 does not stop with the cause first:" >&2
    head -n 5 "$work/cxx17.txt" >&2
    exit 1
  }
done
echo "C++17: every header stops with the cause"
