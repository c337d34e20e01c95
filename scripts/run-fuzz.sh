#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets (clang, address + undefined sanitizers) and runs
# each on a copy of its seed corpus (fuzz/corpus/<target>/ and seeds made
# here), two at a time. The argument is the time for all the runs together,
# in seconds (default 240); each target gets its share of it.
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:-240}
FIELDEDIT_FUZZ=1 bash scripts/setup-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null
targets=(key_decoder_fuzz cast_fuzz console_fuzz editor_fuzz form_fuzz terminfo_fuzz terminfo_search_fuzz terminal_options_fuzz
  render_fuzz render_sizes_fuzz dialog_fuzz characters_fuzz gauge_fuzz)
parallel=2
seconds=$((total * parallel / ${#targets[@]}))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tests' own terminfo database, compiled: the terminfo reader starts from
# real entries, both number widths, so the mutations reach past the header,
# and from crafted ones that are refused; the terminal options start from
# them behind an environment (xterm-256color in a UTF-8 locale).
tic -x -o "$work/terminfo" tests/terminfo/terminals.ti
build-fuzz/bin/key_decoder_dict "$work/key_decoder.dict"
seed() {
  local target=$1 corpus=$work/$1
  mkdir -p "$corpus"
  if [[ -d fuzz/corpus/$target ]]; then cp fuzz/corpus/"$target"/* "$corpus/"; fi
  case $target in
    terminfo_fuzz)
      find "$work/terminfo" -type f -exec cp {} "$corpus/" \;
      build-fuzz/bin/terminfo_seeds "$corpus"
      ;;
    terminal_options_fuzz)
      for entry in "$work"/terminfo/*/*; do
        { printf '\001\000\000\000\000\000'; cat "$entry"; } >"$corpus/with-$(basename "$entry")"
      done
      ;;
  esac
}
# libFuzzer's inputs are at most 4,096 bytes unless told: a long paste or a
# run of reports reaches the decoder only in longer ones.
options() {
  case $1 in
    key_decoder_fuzz) echo "-max_len=65536 -dict=$work/key_decoder.dict" ;;
    terminfo_fuzz | terminal_options_fuzz) echo "-max_len=16384" ;;
  esac
}
run() {
  local target=$1 status=0
  # shellcheck disable=SC2046
  build-fuzz/bin/"$target" $(options "$target") -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build-fuzz/$target-" "$work/$target" >"$work/$target.log" 2>&1 || status=$?
  {
    echo "== $target, ${seconds}s =="
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$work/$target.log" || true
    if [[ $status -ne 0 ]]; then
      tail -n 40 "$work/$target.log"
      echo "$target found a fault (exit status $status); the input is kept as build-fuzz/$target-*"
    fi
  } >&2
  return "$status"
}

for target in "${targets[@]}"; do seed "$target"; done
failed=0
running=0
for target in "${targets[@]}"; do
  if ((running == parallel)); then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run "$target" &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
