#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages from a fresh release build configured as README
# says (no prefix given), checks that they are laid out as Debian installs
# them (under /usr, libraries in the multiarch directory), unpacks them into a scratch root, builds and runs
# the consumer program against that root alone (find_package and pkg-config),
# runs the demo, the probe and their manual pages from the root, and checks the packages
# with lintian.
#   run.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DFIELDEDIT_BUILD_TESTS=OFF -DFIELDEDIT_BUILD_BENCH=OFF -DFIELDEDIT_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$work/build" >/dev/null
(cd "$work/build" && cpack -G DEB >/dev/null)
root=$work/root
for package in libfieldedit-dev fieldedit-demo fieldedit-dialog; do
  deb=$(ls "$work"/build/${package}_*.deb)
  dpkg-deb -x "$deb" "$root"
  echo "$package: $(dpkg-deb -f "$deb" Version), $(dpkg-deb -c "$deb" | wc -l) entries"
done
# Each package as Debian's policy and its hardening checks ask: a real
# Maintainer, its documents in /usr/share/doc/<package>/ alone, programs
# stripped and hardened, the -dev package depending on the C++ library its
# archives were compiled against, and no header of a backend not built.
for deb in "$work"/build/*.deb; do
  package=$(dpkg-deb -f "$deb" Package)
  maintainer=$(dpkg-deb -f "$deb" Maintainer)
  [[ $maintainer =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ && $maintainer != *example.* ]] || {
    echo "$package: Maintainer '$maintainer' is no real address" >&2
    exit 1
  }
  folders=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed -n 's|^\./usr/share/doc/\([^/]*\)/.*|\1|p' | sort -u)
  [[ $folders == "$package" ]] || { echo "$package: documents in $(echo $folders)" >&2; exit 1; }
done
dev=$(ls "$work"/build/libfieldedit-dev_*.deb)
dpkg-deb -f "$dev" Depends | grep -Eq '^libstdc\+\+-[0-9]+-dev \| libstdc\+\+-dev, libutf8proc-dev$' || {
  echo "libfieldedit-dev: Depends '$(dpkg-deb -f "$dev" Depends)'" >&2
  exit 1
}
if dpkg-deb -c "$dev" | grep -E 'include/fieldedit/(windows|browser)'; then
  echo "libfieldedit-dev ships the headers of backends it has no library for" >&2
  exit 1
fi
for program in fieldedit-demo fieldedit-probe fieldedit-dialog; do
  binary=$root/usr/bin/$program
  headers=$(readelf -W -h -l -d -S --dyn-syms "$binary")
  for mark in 'Type: +DYN' 'GNU_RELRO' 'FLAGS.*BIND_NOW|FLAGS_1.*NOW' '__stack_chk_fail' '__[a-z]+_chk@'; do
    grep -Eq "$mark" <<<"$headers" || { echo "$program: no '$mark' (hardening)" >&2; exit 1; }
  done
  if grep -Eq '\.symtab|\.debug' <<<"$headers"; then
    echo "$program: not stripped" >&2
    exit 1
  fi
done
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for file in libfieldedit_console.a cmake/fieldedit/fieldeditConfig.cmake pkgconfig/fieldedit.pc; do
  [[ -f $root/usr/lib/$multiarch/$file ]] || { echo "not in usr/lib/$multiarch: $file" >&2; exit 1; }
done
if find "$root/usr/lib" -maxdepth 1 -type f | grep .; then
  echo "files straight in usr/lib instead of usr/lib/$multiarch" >&2
  exit 1
fi

cmake -S "$source/tests/consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
grep -q "^fieldedit_DIR:PATH=$root/usr/" "$work/consumer/CMakeCache.txt" || {
  echo "find_package found fieldedit outside the unpacked root" >&2
  exit 1
}
cmake --build "$work/consumer" >/dev/null
"$work/consumer/consumer"
pc=$(dirname "$(find "$root/usr/lib" -name fieldedit.pc)")
# PKG_CONFIG_LIBDIR replaces the default search path: the root alone.
c++ "$source/tests/consumer/main.cpp" $(PKG_CONFIG_LIBDIR=$pc pkg-config --cflags --libs fieldedit) \
  -o "$work/pkgconfig-consumer"
"$work/pkgconfig-consumer"

"$root/usr/bin/fieldedit-demo" --version | grep -q "MIT"
"$root/usr/bin/fieldedit-probe" --help | grep -q "REP"
"$root/usr/bin/fieldedit-dialog" --version | grep -q "^fieldedit-dialog "
for page in fieldedit-demo fieldedit-probe fieldedit-dialog; do
  MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null | { ! grep .; }
done
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$work"/build/*.deb 2>&1 | { grep -v 'root privileges' || true; }
  echo "lintian: clean"
  # The pedantic tags, shown (not failed on): what is left is named in the
  # test's output.
  lintian --pedantic --info "$work"/build/*.deb 2>&1 | { grep -v 'root privileges' || true; }
fi
echo "packages: ok"
