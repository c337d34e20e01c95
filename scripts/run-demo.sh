#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the demonstration program alone (no tests, benchmarks or examples, in
# build-demo/ beside the test build) and runs it in this terminal; arguments go
# to the demo. Shows what it is doing, and the compiler's messages if the
# build fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh demo
log=build-demo/run-demo.log
mkdir -p build-demo
echo "Configuring the demo build (build-demo/)" >&2
if ! cmake --preset demo >"$log" 2>&1; then
  cat "$log" >&2
  echo "run-demo: configuring failed; the messages are above" >&2
  exit 1
fi
echo "Building fieldedit-demo" >&2
# Ninja shows its [done/total] progress and, on failure, the compiler's errors.
if ! cmake --build --preset demo -j "$(nproc)"; then
  echo "run-demo: the build failed; the compiler's messages are above" >&2
  exit 1
fi
exec build-demo/bin/fieldedit-demo "$@"
