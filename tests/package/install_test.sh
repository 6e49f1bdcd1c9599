#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix and checks what lands there:
# the programs and their man pages and nothing else (no tests, no
# benchmarks, no tools), the version the programs report, and that every
# man page renders without a warning.
#
#   install_test.sh BUILD_DIR CMAKE VERSION
set -u
build=$1 cmake=$2 version=$3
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

# Every installed file is a program of ours in bin/ or a man page of one.
while read -r f; do
  case $f in
    ./bin/domustak | ./bin/domustak-*) [ -x "$f" ] || fail "$f is not executable" ;;
    ./share/man/man1/domustak.1 | ./share/man/man1/domustak-*.1) ;;
    *) fail "$f should not be installed" ;;
  esac
done <"$tmp/files"
[ -x bin/domustak ] || fail "bin/domustak is not installed"
# ... and each program has its man page.
for p in bin/*; do
  [ -e "$p" ] || continue
  [ -f "share/man/man1/$(basename "$p").1" ] || fail "$p has no man page"
done

out=$(bin/domustak --version 2>&1)
[ "$out" = "domustak $version" ] || fail "bin/domustak --version says '$out', not 'domustak $version'"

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
for page in share/man/man1/*.1; do
  [ -e "$page" ] || continue
  if grep -n '@[A-Z_][A-Z_]*@' "$page"; then fail "$page keeps a placeholder"; fi
  warnings=$(render "$page" "$tmp/page.txt")
  if [ $? = 77 ]; then
    echo "SKIP: neither man, groff nor mandoc is installed"
    [ $failed = 0 ] && exit 77
    exit 1
  fi
  [ -z "$warnings" ] || fail "$page renders with warnings: $warnings"
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS"; do
    grep -q "^$section" "$tmp/page.txt" || fail "$page has no section $section"
  done
  if [ "$page" = share/man/man1/domustak.1 ]; then
    grep -q "domustak $version" "$tmp/page.txt" || fail "$page does not name version $version"
  fi
done
[ $failed = 0 ] && echo "ok"
exit $failed
