#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the Debian package of the build in a temporary folder and checks it:
# its file name, its dependencies (the runtime libraries and the font), its
# control fields, and that it holds the programs and their man pages only,
# owned by root.
#
#   deb_test.sh BUILD_DIR CPACK VERSION
set -u
build=$1 cpack=$2 version=$3
for tool in dpkg dpkg-deb; do
  command -v $tool >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
deb=$tmp/domustak_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
  ls "$tmp"
  echo "FAIL: no $(basename "$deb")"
  exit 1
fi
dpkg-deb -I "$deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = domustak ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# (a CMake list where one string was meant shows as a ';' in the text)
case $(field Description) in *";"*) fail "the Description has a ';': $(field Description)" ;; esac
# Depends: package names, each maybe with a version in parentheses.
depends=$(field Depends | tr ',' '\n' | sed 's/(.*)//; s/^ *//; s/ *$//')
needs="libsqlite3-0 fonts-dejavu-core"
# The PDF printouts' library, once the program links it.
if command -v ldd >/dev/null 2>&1 && ldd "$build/domustak" | grep -q libcairo; then needs="$needs libcairo2"; fi
for p in $needs; do
  echo "$depends" | grep -qx "$p" || fail "Depends lacks $p: $(field Depends)"
done

dpkg-deb -c "$deb" >"$tmp/contents"
awk '$1 !~ /^d/ {print $6}' "$tmp/contents" | sort >"$tmp/files"
echo "files:"; sed 's/^/  /' "$tmp/files"
grep -qx './usr/bin/domustak' "$tmp/files" || fail "no /usr/bin/domustak"
grep -qx './usr/share/man/man1/domustak.1' "$tmp/files" || fail "no /usr/share/man/man1/domustak.1"
grep -v -e '^\./usr/bin/domustak' -e '^\./usr/share/man/man1/domustak' "$tmp/files" | while read -r f; do
  echo "FAIL: $f should not be in the package"
done | grep . && failed=1
awk '$2 != "root/root" {print "FAIL: " $6 " is owned by " $2}' "$tmp/contents" | grep . && failed=1
[ $failed = 0 ] && echo "ok"
exit $failed
