#!/bin/sh
# SPDX-License-Identifier: MIT
# What neither whiptail nor dialog has, from $DIALOG on a real terminal: a
# checked field that keeps the cursor until its text is in range, a patterned
# field, JSON results and the terminal's own colours. Prints each result.
r=$("$DIALOG" --title "Box 1" --json --field-check 1 "digits range:1..120" "Age: 1 to 120" --inputbox Age 10 40 \
  3>&1 1>&2 2>&3)
echo "json [$r] $?"
r=$("$DIALOG" --title "Box 2" --field-check 1 "pattern:99/99/9999" "" --inputbox Date 10 40 3>&1 1>&2 2>&3)
echo "pattern [$r] $?"
r=$("$DIALOG" --title "Box 3" --theme terminal --json --form F 12 40 2 A: 1 1 "" 1 4 5 0 B: 2 1 "" 2 4 5 0 \
  3>&1 1>&2 2>&3)
echo "form [$r] $?"
