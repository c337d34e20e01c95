#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The layer check fails on each include that crosses the layers, and passes on
# the includes each layer may use: every case plants one include in a copy of
# the checked folders of the tree and runs scripts/check-layers.sh on it.
#   run.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# Plants `include` in `file` of a fresh copy and checks the verdict.
Expect() {
  local want=$1 file=$2 include=$3 tree
  tree=$(mktemp -d "$work/tree.XXXX")
  (cd "$source" && cp -r --parents console editor screen terminal windows demo examples include "$tree")
  mkdir -p "$(dirname "$tree/$file")"
  echo "$include" >>"$tree/$file"
  local got=pass
  bash "$source/scripts/check-layers.sh" "$tree" >"$tree.out" 2>&1 || got=fail
  if [[ $got != "$want" ]]; then
    echo "layer check: $file with '$include' should $want:"
    cat "$tree.out"
    failures=$((failures + 1))
  fi
}

Expect pass editor/field_editor.cpp '// nothing planted'
Expect fail editor/field_editor.cpp '#include <fieldedit/terminal/terminal.hpp>'
Expect fail editor/planted.hpp '#include <fieldedit/terminal.hpp>'
Expect fail screen/pop_up_window.cpp '#include "terminfo.hpp"'
Expect fail screen/double_frame.cpp '  #  include "../terminal/terminfo.hpp"'
Expect fail include/fieldedit/screen/screen.hpp '#include <fieldedit/terminal/key_decoder.hpp>'
Expect fail include/fieldedit/editor/field_editor.hpp '#include <fieldedit/terminal/renderer.hpp>'
Expect fail console/console.cpp '#include <unistd.h>'
Expect fail console/memory_console.cpp '#include <termios.h>'
Expect fail console/planted.cpp '#include <sys/ioctl.h>'
Expect fail include/fieldedit/console/types.hpp '#include <poll.h>'
Expect fail include/fieldedit/console/keys.hpp '#include <signal.h>'
Expect fail include/fieldedit/console/error.hpp '#include <fieldedit/terminal/terminal.hpp>'
Expect pass console/console.cpp '#include <csignal>'
Expect pass include/fieldedit/console/types.hpp '#include <stdint.h>'
Expect pass screen/justify_text.cpp '#include <fieldedit/console/console.hpp>'
Expect pass terminal/terminal.cpp '#include <unistd.h>'
Expect fail windows/windows_console.cpp '#include <unistd.h>'
Expect fail include/fieldedit/windows/windows_session.hpp '#include <fieldedit/terminal/terminal_session.hpp>'
Expect pass windows/windows_console.cpp '#include <windows.h>'
Expect fail demo/main.cpp '#include <fieldedit/terminal/terminal_session.hpp>'
Expect fail demo/demonstration.cpp '#include <termios.h>'
Expect fail examples/address_form/main.cpp '#include <unistd.h>'
Expect pass examples/address_form/address_form_test.cpp '#include <gtest/gtest.h>'
Expect pass demo/main.cpp '#include <fieldedit/run_on_console.hpp>'

if ((failures > 0)); then exit 1; fi
echo "layer check: ok"
