#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the naming scheme of .clang-tidy on the library, the demo and the
# example, using the compile commands of a configured build.
#   check-naming.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
git ls-files 'console/*.cpp' 'terminal/*.cpp' 'editor/*.cpp' 'screen/*.cpp' 'demo/*.cpp' 'examples/*.cpp' 'dialog/*.cpp' |
  xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet 2>/dev/null
echo "naming: ok"
