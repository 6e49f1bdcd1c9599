#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the Debian package of the build in a temporary folder and checks it:
# its file name and control fields, its dependencies (every library the
# binaries need, in Depends and in the list kept for machines without
# dpkg-shlibdeps, and the font), what it holds and in which form (man
# pages and changelog by gzip -9n, the copyright in the machine-readable
# format), that the programs are hardened and stripped, that lintian
# --pedantic finds no error and no warning, and that it is the same bytes
# twice with SOURCE_DATE_EPOCH.
#
#   deb_test.sh BUILD_DIR CPACK VERSION SOURCE_DIR HARDENED(ON|OFF)
set -u
build=$1 cpack=$2 version=$3 source=$4 hardened=$5
for tool in dpkg dpkg-deb gzip readelf; do
  command -v $tool >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# cpack into folder $1 (with the environment of the caller)
package() {
  if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$1" >"$1.log" 2>&1; then
    cat "$1.log"
    echo "FAIL: cpack -G DEB"
    exit 1
  fi
}
epoch=1798900000
SOURCE_DATE_EPOCH=$epoch package "$tmp/one"
name=domustak_${version}_$(dpkg --print-architecture).deb
deb=$tmp/one/$name
if [ ! -f "$deb" ]; then
  ls "$tmp/one"
  echo "FAIL: no $name"
  exit 1
fi
dpkg-deb -I "$deb"

# Reproducible: the same bytes again, every member dated SOURCE_DATE_EPOCH.
SOURCE_DATE_EPOCH=$epoch package "$tmp/two"
cmp -s "$deb" "$tmp/two/$name" || fail "two packages made with SOURCE_DATE_EPOCH=$epoch differ"
dated=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M')
TZ=UTC dpkg-deb -c "$deb" | awk -v d="$dated" '$4 " " $5 != d {print "FAIL: " $6 " is dated " $4 " " $5 ", not " d}' | grep . && failed=1

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = domustak ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
field Maintainer | grep -Eqx '[^<>]+ <[^<>@ ]+@[^<>@ ]+\.[a-z]+>' || fail "Maintainer '$(field Maintainer)' is not 'name <address>'"
field Homepage | grep -Eqx 'https://[^ ]+' || fail "Homepage is '$(field Homepage)'"
[ "$(field Suggests)" = "cups-client, sqlite3" ] || fail "Suggests is '$(field Suggests)'"
[ -n "$(field Description)" ] || fail "no Description"
# (a CMake list where one string was meant shows as a ';' in the text)
case $(field Description) in *";"*) fail "the Description has a ';': $(field Description)" ;; esac

# Depends: package names, each maybe with a version in parentheses.
depends=$(field Depends | tr ',' '\n' | sed 's/(.*)//; s/^ *//; s/ *$//')
echo "$depends" | grep -qx fonts-dejavu-core || fail "Depends lacks fonts-dejavu-core: $(field Depends)"
# The package of each library a program needs, found by its path.
owner() {
  for p in "$1" "${1#/usr}" "/usr$1"; do
    dpkg -S "$p" 2>/dev/null | sed -n '1s/[:,].*//p' | grep . && return 0
  done
  return 1
}
for program in "$build/domustak" "$build/domustak-cli"; do
  for soname in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    # (the instrumented builds' own run times)
    case $soname in libasan.* | libubsan.* | libtsan.* | liblsan.*) continue ;; esac
    path=$(ldd "$program" | awk -v s="$soname" '$1 == s {print $3}')
    pkg=$(owner "$path") || { fail "no package owns $path ($soname of $program)"; continue; }
    echo "$depends" | grep -qx "$pkg" || fail "Depends lacks $pkg ($soname): $(field Depends)"
    grep -qx "$pkg" "$build/packaging/fallback-libraries" ||
      fail "$pkg ($soname) is missing from DOMUSTAK_DEB_LIBRARIES in cmake/package.cmake"
  done
done

dpkg-deb -c "$deb" >"$tmp/contents"
awk '$1 !~ /^d/ {print $6}' "$tmp/contents" | sort >"$tmp/files"
echo "files:"; sed 's/^/  /' "$tmp/files"
doc=./usr/share/doc/domustak
cat >"$tmp/expected" <<EOF
./usr/bin/domustak
./usr/bin/domustak-cli
./usr/share/man/man1/domustak.1.gz
./usr/share/man/man1/domustak-cli.1.gz
$doc/copyright
$doc/changelog.gz
$doc/README.md
$doc/THIRD-PARTY.md
./usr/share/lintian/overrides/domustak
EOF
sort "$tmp/expected" | comm -13 "$tmp/files" - | sed 's/^/FAIL: the package lacks /' | grep . && failed=1
sort "$tmp/expected" | comm -23 "$tmp/files" - | sed 's/^/FAIL: the package should not hold /' | grep . && failed=1
awk '$2 != "root/root" {print "FAIL: " $6 " is owned by " $2}' "$tmp/contents" | grep . && failed=1

mkdir "$tmp/root"
dpkg-deb -x "$deb" "$tmp/root"
cd "$tmp/root" || exit 1
# gzip -9n: no name (flag 0x08) and no time in the header, best compression.
for gz in usr/share/man/man1/*.gz $doc/changelog.gz; do
  [ -f "$gz" ] || continue
  set -- $(od -An -tu1 -N9 "$gz")
  [ "$1 $2 $3" = "31 139 8" ] || { fail "$gz is not gzip"; continue; }
  [ $(($4 & 8)) = 0 ] || fail "$gz keeps a file name (not gzip -n)"
  [ "$5$6$7$8" = 0000 ] || fail "$gz keeps a time stamp (not gzip -n)"
  [ "$9" = 2 ] || fail "$gz is not compressed with -9"
done
for page in domustak domustak-cli; do
  gzip -dc "usr/share/man/man1/$page.1.gz" | grep -q "^\.TH [^ ]* 1 \"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\" \"domustak $version\"" ||
    fail "$page.1.gz's .TH does not name version $version and a date"
done

# The changelog: each release of CHANGELOG.md (and a development build's
# section), newest first, in the format dpkg reads.
gzip -dc $doc/changelog.gz >"$tmp/changelog"
sed -n 's/^## \[\{0,1\}\([0-9][0-9.]*\)\]\{0,1\} - .*/\1/p' "$source/CHANGELOG.md" >"$tmp/releases"
case $version in *~dev) sed -i "1i $version" "$tmp/releases" ;; esac
sed -n 's/^domustak (\([^)]*\)) unstable; urgency=medium$/\1/p' "$tmp/changelog" >"$tmp/entries"
cmp -s "$tmp/releases" "$tmp/entries" ||
  fail "changelog.gz has the versions $(tr '\n' ' ' <"$tmp/entries")not $(tr '\n' ' ' <"$tmp/releases")"
if command -v dpkg-parsechangelog >/dev/null 2>&1; then
  parsed=$(dpkg-parsechangelog -l "$tmp/changelog" -S Version 2>&1)
  [ "$parsed" = "$version" ] || fail "dpkg-parsechangelog reads changelog.gz as '$parsed'"
fi
grep -q '^ -- [^<]* <[^>]*>  [A-Z][a-z][a-z], [0-9][0-9] [A-Z][a-z][a-z] [0-9]\{4\} [0-9:]\{8\} +0000$' "$tmp/changelog" ||
  fail "changelog.gz has no trailer line with an address and an RFC 5322 date"

# The copyright: machine-readable, MIT, the holders of LICENSE.
sed -n 1p $doc/copyright | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
holders=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
grep -qx "Copyright: $holders" $doc/copyright || fail "copyright does not name '$holders' of LICENSE"
grep -qx 'License: MIT' $doc/copyright || fail "copyright names no MIT licence"

# The programs: stripped as dh_strip strips; hardened when the build is.
for program in usr/bin/*; do
  readelf -SW "$program" | grep -Eq '\.symtab|\.debug_|\.comment' && fail "$program is not stripped (symbols, debug or .comment)"
  [ "$hardened" = ON ] || continue
  readelf -lW "$program" | grep -q GNU_RELRO || fail "$program has no relro"
  readelf -dW "$program" | grep -q BIND_NOW || fail "$program is not bound now"
  readelf --dyn-syms -W "$program" | grep -q '__stack_chk_fail' || fail "$program has no stack protector"
  readelf --dyn-syms -W "$program" | grep -Eq '__[a-z]+_chk' || fail "$program calls no fortified function"
done
cd "$tmp" || exit 1

if command -v lintian >/dev/null 2>&1; then
  # (lintian warns on stderr that it runs as root)
  lintian --pedantic "$deb" >"$tmp/lintian" 2>"$tmp/lintian.err"
  status=$?
  echo "lintian --pedantic:"; sed 's/^/  /' "$tmp/lintian"
  if grep -E '^[EW]: ' "$tmp/lintian" | sed 's/^/FAIL: lintian: /' | grep .; then
    failed=1
  elif [ $status != 0 ]; then
    cat "$tmp/lintian.err"
    fail "lintian failed (status $status)"
  fi
else
  echo "SKIP: lintian is not installed: the package is not checked by it"
  [ $failed = 0 ] && exit 77
fi
[ $failed = 0 ] && echo "ok"
exit $failed
