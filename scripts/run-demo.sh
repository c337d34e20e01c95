#!/usr/bin/env bash
# Builds the demonstration program and runs it in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target fieldedit-demo >/dev/null
exec build/bin/fieldedit-demo "$@"
