#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A shared build: every library has a versioned SONAME, exports what its
# public headers declare and nothing else, and the consumer program builds
# and runs against the installed shared libraries.
#   run.sh SOURCE_DIR VERSION
set -euo pipefail
source=$1
version=$2
soversion=${version%.*}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DFIELDEDIT_BUILD_TESTS=OFF -DFIELDEDIT_BUILD_BENCH=OFF -DFIELDEDIT_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$work/build" >/dev/null
cmake --install "$work/build" --prefix "$work/prefix" >/dev/null
lib=$(dirname "$(find "$work/prefix" -name libfieldedit_console.so)")
status=0
for layer in console terminal editor screen; do
  so=$lib/libfieldedit_$layer.so
  soname=$(readelf -d "$so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
  [[ $soname == "libfieldedit_$layer.so.$soversion" ]] || { echo "$so: SONAME '$soname'" >&2; status=1; }
  [[ -f $lib/libfieldedit_$layer.so.$version ]] || { echo "no libfieldedit_$layer.so.$version" >&2; status=1; }
done
exported() { nm -DC --defined-only "$lib/libfieldedit_$1.so" | grep -c -- "$2" || true; }
# The public API is there...
for want in "console fieldedit::Console::Write(" "console fieldedit::ConsoleError::ConsoleError(" \
  "editor fieldedit::screenFg" "console typeinfo for fieldedit::ConsoleError" \
  "terminal fieldedit::RunOnTerminal(" "terminal fieldedit::KeyDecoder::Next" \
  "editor fieldedit::FieldEditor(" "screen fieldedit::PopUpWindow("; do
  [[ $(exported ${want%% *} "${want#* }") -gt 0 ]] || { echo "not exported: ${want#* }" >&2; status=1; }
done
# ...and the private parts are not.
for unwanted in "terminal fieldedit::SetModes(" "terminal fieldedit::signalShared" "terminal fieldedit::Terminfo" \
  "terminal fieldedit::InstallHandlers("; do
  [[ $(exported ${unwanted%% *} "${unwanted#* }") -eq 0 ]] || { echo "exported: ${unwanted#* }" >&2; status=1; }
done
cmake -S "$source/tests/consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
ldd "$work/consumer/consumer" | grep -q "libfieldedit_editor.so.$soversion" || { echo "consumer not linked shared" >&2; status=1; }
"$work/consumer/consumer"
[[ $status -eq 0 ]] && echo "shared: ok"
exit $status
