#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every C++ snippet of README.md and docs/*.md, compiled against the installed
# library as a reader compiles it (-Wall -Wextra -Werror) and linked; a snippet
# that makes its own MemoryConsole also runs, as a test of its own. Compiler
# messages name the guide and its line.
#   run.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mkdir "$work/snippets"
for doc in "$source/README.md" "$source"/docs/*.md; do
  awk -v doc="${doc#"$source"/}" -v out="$work/snippets" -f "$source/tests/doc_snippets/extract.awk" "$doc"
done
compiled=$(grep -c '^compiled ' "$work/snippets/list" || true)
running=$(grep -c '^running ' "$work/snippets/list" || true)
cmake -S "$source/tests/doc_snippets" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DSNIPPETS="$work/snippets" >/dev/null
if ! cmake --build "$work/cmake" >"$work/build.log" 2>&1; then
  grep -v '^\[' "$work/build.log"
  exit 1
fi
"$work/cmake/running_snippets" --gtest_brief=1
echo "doc snippets: ok ($compiled compiled, $running also run)"
