#!/bin/sh
# SPDX-License-Identifier: MIT
# The version a build calls itself (cmake/version.cmake) and the Debian
# changelog made of CHANGELOG.md (cmake/debian_changelog.cmake), on
# changelogs made for each case: between releases, at a release, just after
# one, and the mistakes that must stop the configure.
#
#   version_test.sh CMAKE SOURCE_DIR
set -u
cmake=$1 src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cat >"$tmp/driver.cmake" <<'EOF'
cmake_minimum_required(VERSION 3.22)
set(DOMUSTAK_MAINTAINER "A Maintainer <a@example.org>")
include(${SRC}/cmake/version.cmake)
include(${SRC}/cmake/debian_changelog.cmake)
domustak_debian_changelog(${OUT}/changelog)
file(WRITE ${OUT}/version "${DOMUSTAK_VERSION}|${DOMUSTAK_DATE}|${DOMUSTAK_DATE_RFC5322}\n")
EOF

# check NAME PROJECT_VERSION EXPECTED: configures with $tmp/NAME.md and
# compares "version|date|RFC 5322 date" (or the error) with EXPECTED.
check() {
  name=$1 project=$2 expected=$3
  out=$tmp/$name
  mkdir -p "$out"
  rm -f "$out/version"
  SOURCE_DATE_EPOCH=1798933196 "$cmake" -DSRC="$src" -DOUT="$out" -DPROJECT_VERSION="$project" \
    -DDOMUSTAK_CHANGELOG="$tmp/$name.md" -P "$tmp/driver.cmake" >"$out/log" 2>&1
  case $expected in
    error:*)
      if [ -f "$out/version" ]; then
        fail "$name: configured as $(cat "$out/version"), not stopped with '${expected#error:}'"
      # (CMake wraps its messages)
      elif ! tr -s '\n ' '  ' <"$out/log" | grep -qF "${expected#error:}"; then
        fail "$name: stopped without '${expected#error:}': $(cat "$out/log")"
      fi
      return
      ;;
  esac
  [ -f "$out/version" ] || { fail "$name: stopped: $(cat "$out/log")"; return; }
  [ "$(cat "$out/version")" = "$expected" ] || fail "$name: '$(cat "$out/version")', not '$expected'"
  awk -v n="$name" 'length($0) > 80 {print "FAIL: " n ": a line of " length($0) " columns: " $0}' \
    "$out/changelog" | grep . && failed=1
  if command -v dpkg-parsechangelog >/dev/null 2>&1; then
    dpkg-parsechangelog -l "$out/changelog" --all -S Version >"$out/versions" 2>"$out/parse.err" ||
      fail "$name: dpkg-parsechangelog: $(cat "$out/parse.err")"
  fi
}
# versions NAME V...: the changelog's versions, newest first.
# (after a check that failed they say nothing more)
versions() {
  name=$1
  shift
  [ -f "$tmp/$name/changelog" ] || return
  got=$(sed -n 's/^domustak (\(.*\)) unstable; urgency=medium$/\1/p' "$tmp/$name/changelog" | tr '\n' ' ')
  [ "$got" = "$* " ] || fail "$name: the Debian changelog has the versions '$got', not '$* '"
}
has() {
  [ -f "$tmp/$1/changelog" ] || return
  grep -qxF -- "$2" "$tmp/$1/changelog" || fail "$1: the Debian changelog has no line '$2': $(cat "$tmp/$1/changelog")"
}

cat >"$tmp/between.md" <<'EOF'
# Changelog

## [Unreleased]

### Added

- A thing; with [one bracket, and
  a second line.

## [2.0] - 2026-12-21

The first release.

### Added

- The first thing.
EOF
check between 2.1 "2.1~dev|2027-01-02|Sat, 02 Jan 2027 23:39:56 +0000"
versions between 2.1~dev 2.0
has between "  * Added:"
has between "    - A thing; with [one bracket, and a second line."
has between "  * The first release."
has between " -- A Maintainer <a@example.org>  Sat, 02 Jan 2027 23:39:56 +0000"
has between " -- A Maintainer <a@example.org>  Mon, 21 Dec 2026 00:00:00 +0000"

cat >"$tmp/release.md" <<'EOF'
## [Unreleased]

## [2.1] - 2028-02-29

### Fixed

- A mend.

## [2.0] - 2026-12-21

- The first thing.
EOF
# (the release's own date, whatever SOURCE_DATE_EPOCH says)
check release 2.1 "2.1|2028-02-29|Tue, 29 Feb 2028 00:00:00 +0000"
versions release 2.1 2.0
has release " -- A Maintainer <a@example.org>  Tue, 29 Feb 2028 00:00:00 +0000"
# Just after the release: the next version, with nothing in it yet.
cp "$tmp/release.md" "$tmp/after-release.md"
check after-release 2.2 "2.2~dev|2027-01-02|Sat, 02 Jan 2027 23:39:56 +0000"
versions after-release 2.2~dev 2.1 2.0
has after-release "  * Nothing changed yet since 2.1."

# A long entry is wrapped within 80 columns.
{
  printf '## [Unreleased]\n\n- '
  i=0
  while [ $i -lt 40 ]; do printf 'wordy words '; i=$((i + 1)); done
  printf '\n\n## [2.0] - 2026-12-21\n\n- The first thing.\n'
} >"$tmp/long.md"
check long 2.1 "2.1~dev|2027-01-02|Sat, 02 Jan 2027 23:39:56 +0000"

sed 's/^## \[Unreleased\]$/&\n\n- Left behind./' "$tmp/release.md" >"$tmp/unbumped.md"
check unbumped 2.1 "error:raise project(domustak VERSION ...)"
cp "$tmp/release.md" "$tmp/behind.md"
check behind 2.0 "error:is behind 2.1"
printf '## [Unreleased]\n\n- New.\n\n## [2.0]\n\n- Old.\n' >"$tmp/undated.md"
check undated 2.1 "error:has no date"
printf '## [Unreleased]\n\n- New.\n' >"$tmp/unreleased-only.md"
check unreleased-only 2.1 "error:has no dated release"
printf '## [2.0] - 2026-12-21\n\n- Old.\n\n## [Unreleased]\n\n- New.\n' >"$tmp/unreleased-second.md"
check unreleased-second 2.1 "error:must be the first"
printf '## [Unreleased]\n\n- New.\n\n## [2.0] - 2026-13-01\n\n- Old.\n' >"$tmp/bad-month.md"
check bad-month 2.1 "error:'2026-13-01' is not a date"

[ $failed = 0 ] && echo "ok"
exit $failed
