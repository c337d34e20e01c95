#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets (clang, address + undefined sanitizers) and runs
# each for the given number of seconds (default 60) on a fresh corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
FIELDEDIT_FUZZ=1 bash scripts/setup-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
for target in key_decoder_fuzz console_fuzz editor_fuzz terminfo_fuzz render_fuzz dialog_fuzz gauge_fuzz; do
  mkdir -p "$corpus/$target"
  # The terminfo reader starts from real entries, both number widths, so the
  # mutations reach past the header, and from crafted ones that are refused.
  if [[ $target == terminfo_fuzz ]]; then
    for entry in /lib/terminfo/x/xterm-256color /lib/terminfo/l/linux /usr/share/terminfo/v/vt220; do
      [[ -f $entry ]] && cp "$entry" "$corpus/$target/"
    done
    build-fuzz/bin/terminfo_seeds "$corpus/$target"
  fi
  echo "== $target, ${seconds}s ==" >&2
  status=0
  build-fuzz/bin/$target -max_total_time="$seconds" -print_final_stats=1 "$corpus/$target" >"$corpus/$target.log" 2>&1 ||
    status=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$corpus/$target.log" || true
  if [[ $status -ne 0 ]]; then
    tail -n 40 "$corpus/$target.log" >&2
    echo "$target found a fault (exit status $status)" >&2
    exit 1
  fi
done
