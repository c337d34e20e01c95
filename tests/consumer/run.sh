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
c++ -std=c++20 "$source/tests/consumer/main.cpp" $(pkg-config --cflags --libs fieldedit) -o "$work/pkgconfig-consumer"
"$work/pkgconfig-consumer"
