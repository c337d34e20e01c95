#!/bin/sh
# SPDX-License-Identifier: MIT
# The buttons under menus and lists, from $DIALOG: Cancel, relabelled
# buttons, a check list's Cancel, a radio list without Cancel and, for dialog
# (argument "dialog"), its Help, Extra and item help buttons. Prints each
# result and exit status.
r=$("$DIALOG" --title "Box 1" --menu Pick 12 40 2 a A b B 3>&1 1>&2 2>&3)
echo "menu [$r] $?"
labels="--cancel-button Back --ok-button Select"
[ "${1-}" != dialog ] || labels="--cancel-label Back --ok-label Select"
# shellcheck disable=SC2086 # the labels are two options and their values
r=$("$DIALOG" --title "Box 2" $labels --menu Pick 12 40 2 a A b B 3>&1 1>&2 2>&3)
echo "relabelled [$r] $?"
r=$("$DIALOG" --title "Box 3" --checklist Pick 12 40 2 a A on b B off 3>&1 1>&2 2>&3)
echo "checklist [$r] $?"
r=$("$DIALOG" --title "Box 4" --nocancel --radiolist Pick 12 40 2 a A on b B off 3>&1 1>&2 2>&3)
echo "radiolist [$r] $?"
if [ "${1-}" = dialog ]; then
  r=$("$DIALOG" --title "Box 5" --help-button --menu Pick 12 40 2 a A b B 3>&1 1>&2 2>&3)
  echo "help [$r] $?"
  r=$("$DIALOG" --title "Box 6" --extra-button --extra-label More --checklist Pick 12 40 2 a A on b B off \
    3>&1 1>&2 2>&3)
  echo "extra [$r] $?"
  r=$("$DIALOG" --title "Box 7" --item-help --help-button --menu Pick 12 40 2 a A "help a" b B "help b" \
    3>&1 1>&2 2>&3)
  echo "item help [$r] $?"
fi
