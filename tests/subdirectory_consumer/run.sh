#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds fieldedit inside a separate project with add_subdirectory, runs the
# consumer program, and checks that no private path of the tree compiles from
# there: each probe must fail because its header is not found.
#   run.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$source/tests/subdirectory_consumer" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DFIELDEDIT_SOURCE_DIR="$source" >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
cmake --build "$work" --target consumer >"$work/build.log" || { cat "$work/build.log"; exit 1; }
"$work/consumer"
while IFS= read -r probe; do
  if cmake --build "$work" --target "$probe" >"$work/$probe.log" 2>&1; then
    echo "$probe compiled: a private path is reachable through fieldedit::fieldedit"
    exit 1
  fi
  if ! grep -q "No such file or directory" "$work/$probe.log"; then
    echo "$probe failed for another reason than a missing header:"
    cat "$work/$probe.log"
    exit 1
  fi
done <"$work/private_probes.txt"
echo "subdirectory consumer: ok"
