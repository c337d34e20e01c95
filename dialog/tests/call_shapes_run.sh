#!/bin/sh
# SPDX-License-Identifier: MIT
# Command lines shaped as scripts write them, from $DIALOG: options between a
# box's text, size and items, words after a box's size, values after "=",
# and, for dialog (argument "dialog"), boxes chained with --and-widget or by
# the next box's options, and the result option after the box. Prints each
# result and exit status; refusals print only their status.
if [ "${1-}" = dialog ]; then
  r=$("$DIALOG" --title "Box 1" --msgbox One 8 30 --and-widget --title "Box 2" --inputbox Two 8 30 two \
    --title "Box 3" --inputbox Three 8 30 three 3>&1 1>&2 2>&3)
  echo "chain [$r] $?"
  r=$("$DIALOG" --title "Box 4" --inputbox Four 8 30 four --and-widget --title "Box 5" --inputbox Five 8 30 five \
    --title "Box 6" --inputbox Six 8 30 six 3>&1 1>&2 2>&3)
  echo "chain after esc [$r] $?"
  r=$("$DIALOG" --title "Box 7" --menu Pick 12 40 2 a A b B --stdout)
  echo "stdout after the box [$r] $?"
  "$DIALOG" --msgbox text 8 30 1 2>/dev/null
  echo "words after the size: $?"
  exit 0
fi
r=$("$DIALOG" --backtitle Back --output-fd 4 --nocancel --title "Box 1" --msgbox TEXT --clear 10 40 4>&1)
echo "debconf's message [$r] $?"
r=$("$DIALOG" --title "Box 2" --yesno "Use defaults?" --no-button Advanced 10 58 3>&1 1>&2 2>&3)
echo "yesno [$r] $?"
r=$("$DIALOG" --title "Box 3" --menu "Setup Options" 14 60 2 --ok-button Select a A b B 3>&1 1>&2 2>&3)
echo "menu [$r] $?"
r=$("$DIALOG" --title "Box 4" --msgbox text 10 40 1 3>&1 1>&2 2>&3)
echo "words after the size [$r] $?"
r=$("$DIALOG" --title="Box 5" --inputbox Name 10 40 ada --defaultno 3>&1 1>&2 2>&3)
echo "equals and options after the box [$r] $?"
"$DIALOG" --menu Pick 12 40 2 a A b 2>/dev/null
echo "an item short: $?"
