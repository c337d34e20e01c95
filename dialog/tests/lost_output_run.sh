#!/bin/sh
# SPDX-License-Identifier: MIT
# Output that cannot be written, from $1: each case prints its name, the exit
# status and what reached standard error, so a lost answer shows as a failure.
d=$1
run() {
  name=$1
  shift
  err=$( { "$@"; echo "status $?" >&3; } 3>&1 2>&1 >/dev/null | tr '\n' ' ')
  echo "$name: $err"
}
run "version to /dev/full" sh -c "'$d' --version >/dev/full"
run "version to closed stdout" sh -c "'$d' --version >&-"
run "help to /dev/full" sh -c "'$d' --help >/dev/full"
run "print-version to a read-only fd" sh -c "'$d' --print-version --output-fd 9 9</dev/null"
run "print-version to a closed fd" sh -c "'$d' --print-version --output-fd 9 9>&-"
run "msgbox to a closed fd" sh -c "'$d' --output-fd 9 --msgbox m 5 20 9>&- </dev/null"
