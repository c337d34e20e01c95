#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs every test: the release build, the address+undefined
# sanitizer build, the Windows build (MinGW-w64) with its tests under Wine,
# then the WebAssembly build with its page tested in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
jobs=$(nproc)
for preset in default asan windows wasm; do
  echo "== $preset build ==" >&2
  start=$SECONDS
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
  echo "== $preset: $((SECONDS - start)) s ==" >&2
done
