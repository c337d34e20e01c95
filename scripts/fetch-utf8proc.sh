#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fetches utf8proc's sources as Debian ships them (its source package) for
# the builds that have no system library of it to link: Windows (MinGW) and
# WebAssembly (emscripten) build them with the console.
#   fetch-utf8proc.sh [DIR]    DIR defaults to deps/utf8proc in the source tree
# The system's apt configuration and lists are left alone: apt reads a list of
# Debian's source archive of its own, in a directory that goes away after.
set -euo pipefail
dest=${1:-$(dirname "$0")/../deps/utf8proc}
[[ -f $dest/utf8proc.c ]] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial"
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
# The mirror the machine's own packages come from, where it names one.
mirror=$(sed -n 's|^URIs: *\([^ ]*/debian\)/*$|\1|p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
cat >"$work/debian.sources" <<SOURCES
Types: deb-src
URIs: ${mirror:-http://deb.debian.org/debian}
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt=(apt-get -qq -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work" -o Dir::State::Lists="$work/lists"
  -o Debug::NoLocking=1)
echo "Fetching utf8proc's sources (Debian's source package) into $dest" >&2
"${apt[@]}" update
(cd "$work" && "${apt[@]}" source utf8proc 2>&1 | grep -v '^W: Download is performed unsandboxed' >&2 || true)
source=$(echo "$work"/utf8proc-*/)
[[ -f $source/utf8proc.c ]] || { echo "fetch-utf8proc.sh: Debian's source package of utf8proc did not arrive" >&2; exit 1; }
mkdir -p "$dest"
cp "$source"/utf8proc.c "$source"/utf8proc.h "$source"/utf8proc_data.c "$source"/LICENSE.md "$dest"/
