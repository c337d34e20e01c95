#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the README's screenshots from the real demo running in xterm under
# Xvfb: the instruction screen, and the results window after some editing.
# Needs the Debian packages xvfb xterm xdotool x11-apps imagemagick fonts-dejavu-core.
#   bash docs/make-screenshots.sh      (after the demo is built)
set -euo pipefail
cd "$(dirname "$0")/.."
demo=build-demo/bin/fieldedit-demo
[[ -x $demo ]] || { echo "build the demo first: bash scripts/run-demo.sh --version" >&2; exit 1; }
# Xvfb takes a free display of its choosing and tells its number once it
# takes connections.
tmp=$(mktemp -d)
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 3>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$tmp"' EXIT
read -r display <"$tmp/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display
# xterm's 16-colour palette set to the VGA colours, so the shot looks as the
# screen would on a PC; TERM=xterm-256color, as most xterms are set up (plain
# xterm's entry has 8 colours, which shows the bright ones as bold).
LANG=C.UTF-8 xterm -tn xterm-256color -geometry 80x25+0+0 -fa 'DejaVu Sans Mono' -fs 13 -bc -b 0 -class FieldeditShot \
  -xrm '*color0: #000000' -xrm '*color1: #AA0000' -xrm '*color2: #00AA00' \
  -xrm '*color3: #AA5500' -xrm '*color4: #0000AA' -xrm '*color5: #AA00AA' \
  -xrm '*color6: #00AAAA' -xrm '*color7: #AAAAAA' -xrm '*color8: #555555' \
  -xrm '*color9: #FF5555' -xrm '*color10: #55FF55' -xrm '*color11: #FFFF55' \
  -xrm '*color12: #5555FF' -xrm '*color13: #FF55FF' -xrm '*color14: #55FFFF' \
  -xrm '*color15: #FFFFFF' -xrm '*allowSendEvents: true' -e "$demo" &
sleep 2
window=$(xdotool search --class FieldeditShot | head -n 1)
shot() { xwd -silent -id "$window" | convert xwd:- "docs/$1"; }
shot instruction-screen.png
keys() { xdotool key --window "$window" --delay 60 "$@" 2>/dev/null; }
keys 1 2 3 Down
xdotool type --window "$window" --delay 40 "Hello, world" 2>/dev/null
keys Down minus 1 period 5 Down Down ctrl+F6 Z Down
xdotool type --window "$window" --delay 20 "Fields keep what you type" 2>/dev/null
keys Down
xdotool type --window "$window" --delay 40 "done" 2>/dev/null
keys Return
sleep 1
shot results-window.png
keys space space space space
sleep 1
echo "wrote docs/instruction-screen.png and docs/results-window.png" >&2
