#!/bin/sh
# SPDX-License-Identifier: MIT
# tools/setup on machines made with PATH: one without apt-get that has
# everything goes on quietly; one that lacks something names the Debian
# packages that have it (only what the command asked for: the test tools
# with --test only), and one with apt-get where we may not install says how.
#
#   setup_test.sh SOURCE_DIR
set -u
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A bin folder with links to the given commands of this machine.
machine() {
  dir=$tmp/$1
  shift
  mkdir -p "$dir"
  for c in "$@"; do
    p=$(command -v "$c") || { echo "SKIP: this machine has no $c"; exit 77; }
    ln -sf "$p" "$dir/$c"
  done
  echo "$dir"
}
basic="sh find head id"
tools="cmake ninja g++ c++ sqlite3 pkg-config file dpkg-shlibdeps"
test_tools="tmux pdftotext clang++ lintian Xvfb xterm xwd man"
# debootstrap is looked for in /usr/sbin too, which a user's PATH lacks: no
# machine here has it on PATH.
[ -x /usr/sbin/debootstrap ] || [ -x /sbin/debootstrap ] || { echo "SKIP: this machine has no debootstrap in /usr/sbin"; exit 77; }

# run NAME PATH ARGS...: sets status and err.
run() {
  name=$1 path=$2
  shift 2
  PATH=$path CXX= sh "$src/tools/setup" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err"
  status=$?
  err=$(cat "$tmp/$name.err")
  [ -s "$tmp/$name.out" ] && fail "$name: wrote on standard output: $(cat "$tmp/$name.out")"
}

full=$(machine full $basic $tools $test_tools)
run full "$full" --test
[ $status = 0 ] || fail "full --test: status $status: $err"
[ -z "$err" ] || fail "full --test: said: $err"

no_tmux=$(machine no-tmux $basic $tools pdftotext clang++ lintian Xvfb xterm xwd man)
run no-tmux-start "$no_tmux"
[ $status = 0 ] || fail "no tmux, for tools/start: status $status: $err"
run no-tmux-test "$no_tmux" --test
[ $status = 1 ] || fail "no tmux, --test: status $status"
[ "$err" = "tools/setup: missing (the names of the Debian packages that have them): tmux" ] ||
  fail "no tmux, --test: said: $err"

# No compiler and no pkg-config: the compiler and every header are missing.
bare=$(machine bare $basic cmake ninja sqlite3)
run bare "$bare"
[ $status = 1 ] || fail "bare: status $status"
for p in g++ libsqlite3-dev libcairo2-dev libcli11-dev nlohmann-json3-dev; do
  case $err in *" $p"*) ;; *) fail "bare: does not name $p: $err" ;; esac
done
case $err in *cmake* | *ninja-build* | *" sqlite3"*) fail "bare: names what is there: $err" ;; esac

# apt-get is there, but we are not root and sudo is not.
printf '#!/bin/sh\necho 1000\n' >"$tmp/id"
printf '#!/bin/sh\necho "apt-get must not run" >&2\nexit 3\n' >"$tmp/apt-get"
user=$(machine user sh find head cmake ninja g++ c++ sqlite3 pkg-config file dpkg-shlibdeps)
cp "$tmp/id" "$tmp/apt-get" "$user/" && chmod +x "$user/id" "$user/apt-get"
run user "$user" --test
[ $status = 1 ] || fail "user: status $status"
case $err in *"as root: apt-get install tmux poppler-utils clang lintian xvfb xterm x11-apps man-db"*) ;; *) fail "user: does not say how to install: $err" ;; esac
case $err in *"must not run"*) fail "user: ran apt-get" ;; esac

run usage "$full" --bogus
[ $status = 2 ] || fail "--bogus: status $status"

[ $failed = 0 ] && echo "ok"
exit $failed
