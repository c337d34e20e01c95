#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs a program that calls dialog (one of dialog's own sample scripts, a
# pythondialog script) or whiptail (debconf) twice in a private tmux server:
# with the real one and with fieldedit-dialog called by the name given
# (dialog, whiptail or fieldedit-dialog; whiptail's name compares with
# whiptail, the others with dialog). Its DIALOG variable names the one to call. The same keys
# go to both runs; the lines the program prints and its exit status must be
# the same.
#
#   compare.sh FIELDEDIT_DIALOG NAME DIRECTORY COMMAND STEP...
#
# The program's own lines go to a file, so each dialog is called through a
# wrapper that gives it the terminal as standard output, as when a user runs
# the program, unless it asks for the result there (--stdout).
#
# With EXPECTED naming a file, its lines stand for the real program's run (for
# what neither whiptail nor dialog has).
#
# A step "=PATTERN" waits until the screen shows the extended regular
# expression; "@PATTERN" waits the same and notes each match on the screen,
# in order, with the lines printed (a form's values shown in the sample's
# next box, say); any other step is a key
# for tmux send-keys (Enter, Escape, Tab, Down, Space, or literal text).
set -euo pipefail
ours=$1
called=$2
directory=$3
command=$4
shift 4
peer=dialog
[ "$called" != whiptail ] || peer=whiptail
real=$(command -v "$peer") || { echo "$peer is not installed (scripts/setup-deps.sh installs it)"; exit 1; }
[ -d "$directory" ] || { echo "no directory $directory"; exit 1; }

work=$(mktemp -d)
server="dialog-e2e-$$"
trap 'tmux -L "$server" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/ours"
ln -s "$ours" "$work/ours/$called"
# The wrapper for one dialog, named after it; with --stdout standard output
# is left to the result.
wrap() {
  printf '#!/bin/sh\ncase " $* " in *" --stdout "*) exec "%s" "$@";; esac\nexec "%s" "$@" >/dev/tty\n' "$2" "$2" \
    >"$work/$1-dialog"
  chmod +x "$work/$1-dialog"
}
wrap real "$real"
wrap ours "$work/ours/$called"

# Polls until the condition holds, for at most 20 s.
wait_for() {
  local tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ $tries -lt 400 ] || return 1
    sleep 0.05
  done
}
screen_shows() { tmux -L "$server" capture-pane -p -t "$1" | grep -qE -- "$2"; }
# The screen once it has stopped changing (for 0.1 s), so a box still being
# drawn is not read half way.
settled() {
  local before now
  before=$(tmux -L "$server" capture-pane -p -t "$1")
  while sleep 0.1; now=$(tmux -L "$server" capture-pane -p -t "$1"); [ "$now" != "$before" ]; do before=$now; done
  printf '%s\n' "$now"
}
finished() { grep -q '^exit status ' "$1"; }

# Runs the program with the named dialog in its own tmux window; leaves what it
# printed in $work/NAME.out.
run() {
  local name=$1 out="$work/$1.out"
  : >"$out"
  : >"$work/$name.seen"
  tmux -L "$server" new-window -d -t "dialogs:" -n "$name" \
    "cd '$directory' && DIALOG='$work/$name-dialog' ESCDELAY=50 $command >'$out' 2>&1; echo \"exit status \$?\" >>'$out'"
  for step in "${steps[@]}"; do
    if [ "${step:0:1}" = "=" ] || [ "${step:0:1}" = "@" ]; then
      wait_for screen_shows "dialogs:$name" "${step:1}" || { echo "$name: the screen never showed \"${step:1}\""; \
        tmux -L "$server" capture-pane -p -t "dialogs:$name"; return 1; }
      [ "${step:0:1}" = "=" ] || settled "dialogs:$name" | grep -oE -- "${step:1}" | sed 's/^/seen: /' >>"$work/$name.seen"
    else
      tmux -L "$server" send-keys -t "dialogs:$name" "$step"
    fi
  done
  wait_for finished "$out" || { echo "$name: the program did not finish"; tmux -L "$server" capture-pane -p -t "dialogs:$name"; return 1; }
}

steps=("$@")
tmux -L "$server" -f /dev/null new-session -d -s dialogs -x 80 -y 25 "sleep 600"
tmux -L "$server" set-option -g remain-on-exit on >/dev/null
if [ -n "${EXPECTED-}" ]; then
  peer=expected
  cp "$EXPECTED" "$work/real.out"
  : >"$work/real.seen"
else
  run real
fi
run ours
cat "$work/real.seen" >>"$work/real.out"
cat "$work/ours.seen" >>"$work/ours.out"
echo "--- $peer printed:"; cat "$work/real.out"
echo "--- fieldedit-dialog printed:"; cat "$work/ours.out"
if cmp -s "$work/real.out" "$work/ours.out"; then
  echo "runs: same"
else
  echo "runs: different"
  exit 1
fi
