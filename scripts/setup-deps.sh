#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages a task needs, when missing:
#   setup-deps.sh demo    what building the demonstration needs
#   setup-deps.sh         that, plus RE2 for fieldedit-dialog, what the tests and benchmarks add,
#                         the MinGW cross compiler and Wine for the Windows build,
#                         emscripten and Chromium for the browser build, and the
#                         page's npm packages (web/package-lock.json, npm ci)
#   FIELDEDIT_FUZZ=1 ...  plus clang for the fuzz targets
# As root it runs apt-get itself; otherwise it prints the one line to run.
set -euo pipefail

demo_packages=(cmake ninja-build g++ libutf8proc-dev)
# fieldedit-dialog's regular expressions
dialog_packages=(pkg-config libre2-dev)
test_packages=(pkg-config clang-tidy libgtest-dev libbenchmark-dev libvterm-dev tmux screen ncurses-bin ncurses-term
  xterm xvfb xdotool x11-apps fonts-dejavu-core
  man-db dpkg-dev lintian binutils file dialog whiptail python3-dialog debconf)
windows_packages=(g++-mingw-w64-x86-64-posix wine64)
browser_packages=(emscripten chromium)
fuzz_packages=(clang libclang-rt-14-dev)

packages=("${demo_packages[@]}")
if [[ "${1:-tests}" != demo ]]; then packages+=("${dialog_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}" "${browser_packages[@]}"); fi
if [[ "${FIELDEDIT_FUZZ:-0}" == 1 ]]; then packages+=("${fuzz_packages[@]}"); fi
# The page's test runs on Node; Debian's Node and npm serve where the machine has none of its own.
if [[ "${1:-tests}" != demo ]]; then
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
# The page's packages, exactly as locked, whenever the lock is newer than them.
install_web_packages() {
  [[ "${1:-tests}" == demo ]] && return 0
  local web
  web="$(dirname "$0")/../web"
  [[ "$web/node_modules/.package-lock.json" -nt "$web/package-lock.json" ]] && return 0
  echo "Installing the page's npm packages (npm ci in web/)" >&2
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error >&2)
}

# utf8proc's sources for the Windows and WebAssembly builds, which have no
# system library of it (Debian's source package, scripts/fetch-utf8proc.sh).
fetch_utf8proc() {
  [[ "${1:-tests}" == demo ]] && return 0
  bash "$(dirname "$0")/fetch-utf8proc.sh"
}

if [[ ${#missing[@]} -eq 0 ]]; then
  install_web_packages "$@"
  fetch_utf8proc "$@"
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  echo "Installing ${missing[*]} (and what they depend on)" >&2
  export DEBIAN_FRONTEND=noninteractive
  echo "  updating the package lists" >&2
  apt-get update -qq
  # One line per package unpacked and set up shows how far it has got.
  apt-get install -y -q --no-install-recommends "${missing[@]}" |
    { grep --line-buffered -E '^(Unpacking|Setting up) ' || true; } | sed -u 's/^/  /' >&2
  install_web_packages "$@"
  fetch_utf8proc "$@"
else
  echo "fieldedit needs these Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
