#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix and checks what lands there:
# the programs, their man pages (compressed) and the documents in
# share/doc/domustak, and nothing else (no tests, no benchmarks, no tools,
# none of the Debian package's own files), the version the programs
# report, and that every man page renders without a warning and names the
# version and a date.
#
#   install_test.sh BUILD_DIR CMAKE VERSION SOURCE_DIR
set -u
build=$1 cmake=$2 version=$3 source=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

prefix=$tmp/prefix
if ! "$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
cd "$prefix" || exit 1
find . ! -type d | sort >"$tmp/files"
echo "installed:"; sed 's/^/  /' "$tmp/files"

# Every installed file is a program of ours in bin/, a man page of one or
# a document of the source.
docs="README.md CHANGELOG.md LICENSE THIRD-PARTY.md"
while read -r f; do
  case $f in
    ./bin/domustak | ./bin/domustak-*) [ -x "$f" ] || fail "$f is not executable" ;;
    ./share/man/man1/domustak.1.gz | ./share/man/man1/domustak-*.1.gz) ;;
    ./share/doc/domustak/*)
      case " $docs " in *" ${f#./share/doc/domustak/} "*) ;; *) fail "$f should not be installed" ;; esac
      ;;
    *) fail "$f should not be installed" ;;
  esac
done <"$tmp/files"
for p in domustak domustak-cli; do
  [ -x "bin/$p" ] || fail "bin/$p is not installed"
  out=$(bin/$p --version 2>&1)
  [ "$out" = "$p $version" ] || fail "bin/$p --version says '$out', not '$p $version'"
done
# ... and each program has its man page.
for p in bin/*; do
  [ -e "$p" ] || continue
  [ -f "share/man/man1/$(basename "$p").1.gz" ] || fail "$p has no man page"
done
for d in $docs; do
  cmp -s "$source/$d" "share/doc/domustak/$d" || fail "share/doc/domustak/$d is not the source's $d"
done

# Each man page: no placeholder left, rendered without warnings as the
# package checkers render it, and rendered text that has its sections.
render() {
  if command -v man >/dev/null 2>&1; then
    LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null
    LC_ALL=C.UTF-8 MANWIDTH=80 man -P cat -l "$1" 2>/dev/null >"$2"
  elif command -v groff >/dev/null 2>&1; then
    groff -man -Tutf8 -ww -z "$1" 2>&1
    groff -man -Tutf8 -P-cbou "$1" 2>/dev/null >"$2"
  elif command -v mandoc >/dev/null 2>&1; then
    mandoc -Tlint -Wwarning "$1" 2>&1
    mandoc -Tutf8 "$1" 2>/dev/null | sed 's/.\x08//g' >"$2"
  else
    return 77
  fi
}
for gz in share/man/man1/*.1.gz; do
  [ -e "$gz" ] || continue
  page=$tmp/$(basename "$gz" .gz)
  gzip -dc "$gz" >"$page" || fail "$gz is no gzip file"
  if grep -n '@[A-Z_][A-Z_]*@' "$page"; then fail "$gz keeps a placeholder"; fi
  grep -q "^\.TH [^ ]* 1 \"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\" \"domustak $version\"" "$page" ||
    fail "$gz: the .TH line names no date and version $version: $(grep '^\.TH' "$page")"
  warnings=$(render "$page" "$tmp/page.txt")
  if [ $? = 77 ]; then
    echo "SKIP: neither man, groff nor mandoc is installed"
    [ $failed = 0 ] && exit 77
    exit 1
  fi
  [ -z "$warnings" ] || fail "$gz renders with warnings: $warnings"
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS"; do
    grep -q "^$section" "$tmp/page.txt" || fail "$gz has no section $section"
  done
  # (the version in the text of --version, and in the footer)
  grep -q "$(basename "$page" .1) $version" "$tmp/page.txt" || fail "$gz does not say what its --version prints"
done
[ $failed = 0 ] && echo "ok"
exit $failed
