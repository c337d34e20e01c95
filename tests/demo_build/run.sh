#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The demo preset used by scripts/run-demo.sh: it configures with the test
# packages out of reach (GoogleTest, Google Benchmark, pkg-config), its build
# holds the demo and the libraries only, and the demo it builds runs.
#   run.sh SOURCE_DIR
set -euo pipefail
cd "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --preset demo -B "$work" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DPKG_CONFIG_EXECUTABLE=/nonexistent >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
# Paths relative to the tree, so the folder it is checked out in cannot match.
extra=$(ninja -C "$work" -t targets all | sed "s|$PWD/||" | grep -E 'tests|bench|example|address_form|fuzz' || true)
[[ -z $extra ]] || { echo "the demo build holds more than the demo:"; echo "$extra" | head; exit 1; }
cmake --build "$work" -j "$(nproc)" --target fieldedit-demo >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
"$work/bin/fieldedit-demo" --version
echo "demo build: ok"
