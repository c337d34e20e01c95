#!/bin/sh
# SPDX-License-Identifier: MIT
# Results where scripts read them, from $DIALOG: a check list (quoted the way
# the tool it is called as quotes it), one tag a line, a menu on another
# descriptor, an input box's text through the usual descriptor swap and, for
# dialog (argument "dialog"), on standard output with the screen on the
# terminal. Prints each result and exit status.
r=$("$DIALOG" --title "Box 1" --checklist Pick 12 40 3 a A on "b c" B on "d\$" D on 3>&1 1>&2 2>&3)
echo "checklist [$r] $?"
r=$("$DIALOG" --title "Box 2" --separate-output --checklist Pick 12 40 3 a A on "b c" B on d D off 3>&1 1>&2 2>&3)
echo "separate [$r] $?"
r=$("$DIALOG" --title "Box 3" --output-fd 4 --menu Pick 12 40 2 a A b B 4>&1 >/dev/tty 2>&1)
echo "menu [$r] $?"
r=$("$DIALOG" --title "Box 4" --inputbox Name 10 40 init 3>&1 1>&2 2>&3)
echo "inputbox [$r] $?"
if [ "${1-}" = dialog ]; then
  r=$("$DIALOG" --title "Box 5" --stdout --radiolist Pick 12 40 2 a A on b B off)
  echo "stdout [$r] $?"
fi
