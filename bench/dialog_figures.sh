#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# fieldedit-dialog beside whiptail and dialog in one run: the bytes each
# writes to draw an input box and a four-field form, the bytes it writes per
# character typed (median of ten), and the time from Esc to its answer (the
# terminal put back). Each program runs in an 80 x 25 pseudo-terminal under a
# pty measuring tool given as its path (ptybench.py: it runs a program in a
# pty, plays keys and reports bytes and times as JSON).
#
#   bench/dialog_figures.sh PTYBENCH.py FIELDEDIT_DIALOG
#
# whiptail has no form: its row says so.
set -euo pipefail
ptybench=$1
ours=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

input=(--inputbox "Name?" 10 40)
form=(--form "Who?" 14 50 4 "Name:" 1 1 "" 1 10 20 0 "Town:" 2 1 "" 2 10 20 0 "Phone:" 3 1 "" 3 10 20 0
      "Mail:" 4 1 "" 4 10 20 0)
keys="type:abcdefghij set:first=1500 Esc@esc"

# Prints one table row: program, box, startup bytes, bytes per character, Esc to answer.
measure() {
  local name=$1 box=$2
  shift 2
  python3 "$ptybench" --keys "$keys" --json "$work/run.json" -- "$@" >/dev/null 2>&1 || true
  python3 - "$work/run.json" "$name" "$box" <<'PY'
import json, sys
run = json.load(open(sys.argv[1]))
groups = run["groups"]
print("| {} | {} | {} | {:g} | {:.0f} |".format(sys.argv[2], sys.argv[3], run["startup"]["bytes"],
      groups["type"]["bytes"]["median"], groups["esc"]["first_us"]["median"] / 1000))
PY
}

echo "| program | box | startup bytes | bytes per typed character | Esc to answer (ms) |"
echo "|---|---|---|---|---|"
measure fieldedit-dialog "input box" "$ours" "${input[@]}"
measure whiptail "input box" whiptail "${input[@]}"
measure dialog "input box" dialog "${input[@]}"
measure fieldedit-dialog "four-field form" "$ours" "${form[@]}"
echo "| whiptail | four-field form | (no form box) | | |"
measure dialog "four-field form" dialog "${form[@]}"
