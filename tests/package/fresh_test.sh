#!/bin/sh
# SPDX-License-Identifier: MIT
# The first contact on a new machine: a Debian 12 made with
# `debootstrap --variant=minbase bookworm` from the Debian archive this
# machine's apt uses, the clone copied into it (the files git knows, as a
# fresh clone has them, without build folders), and in it, as root:
#
#   1. tools/start, run in tmux until the main menu is on the screen, then
#      left with Esc, keeping the five data files in its data folder;
#   2. the Debian package built as the README builds it, installed with
#      apt-get install ./domustak_*.deb, and both programs' --version.
#
# Nothing is installed beforehand: whatever tools/setup asks for comes from
# the archive as apt-get gets it. The archive's packages are kept between
# runs in ${XDG_CACHE_HOME:-~/.cache}/domustak (debootstrap's tarball and
# apt's downloads), so only the first run downloads much. Everything the
# root mounts lives in a mount namespace of its own and goes with it;
# the root itself is in a temporary folder that is removed on every way out.
#
# Skips (status 77, saying why in one line) when not root, when debootstrap,
# tmux, unshare or git is missing, when the source is not a git checkout,
# when a mount namespace cannot be made, or when the archive cannot be
# reached.
#
#   fresh_test.sh SOURCE_DIR
set -u
src=$(cd "$1" && pwd)
suite=bookworm
skip() {
  echo "SKIP: $*"
  exit 77
}
began=$(date +%s)
say() { echo "fresh_test: [$(($(date +%s) - began)) s] $*"; }

# --- Whether this machine can make the root ---------------------------------
[ "$(id -u)" = 0 ] || skip "not root: making a Debian root with debootstrap needs root"
PATH=$PATH:/usr/sbin:/sbin
for c in debootstrap wget tmux unshare chroot git flock; do
  command -v "$c" >/dev/null 2>&1 || skip "$c is not installed (tools/setup --test installs what the tests need)"
done
git -C "$src" rev-parse --git-dir >/dev/null 2>&1 || skip "$src is not a git checkout"
unshare --mount --propagation private true 2>/dev/null || skip "cannot make a mount namespace here (a container without CAP_SYS_ADMIN?)"

# The first http(s) source of this machine's apt that holds the suite, in
# either format (one-line .list and deb822 .sources); deb.debian.org when
# none is found.
apt_uris() {
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { print $i; break } }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && awk 'tolower($1) == "uris:" { for (i = 2; i <= NF; i++) print $i }' "$f"
  done
  echo http://deb.debian.org/debian
}
reachable() { wget -q -T 20 -t 2 -O /dev/null "$1/dists/$suite/Release" 2>/dev/null; }
mirror=
tried=
for uri in $(apt_uris); do
  case $uri in http://* | https://*) ;; *) continue ;; esac
  uri=${uri%/}
  case " $tried " in *" $uri "*) continue ;; esac
  tried="$tried $uri"
  if reachable "$uri"; then
    mirror=$uri
    break
  fi
done
[ -n "$mirror" ] || skip "the Debian archive cannot be reached (tried:$tried)"

# --- The cache, the lock and the temporary folder ----------------------------
cache=${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/domustak
mkdir -p "$cache/apt-archives/partial" "$cache/apt-lists/partial" || skip "cannot make the cache folder $cache"
# One run at a time shares the cache; a run that was killed may have left
# its temporary folder behind, which the next one removes.
exec 9>"$cache/fresh.lock"
flock 9
base=${TMPDIR:-/var/tmp}
# end DIR: ends the tmux server of the run in DIR and every process whose
# root is in DIR (those the server's end leaves, such as a dpkg at work).
end() {
  [ -S "$1/tmux.sock" ] && tmux -S "$1/tmux.sock" kill-server 2>/dev/null
  tries=0
  while [ $tries -lt 20 ]; do
    left=
    for p in /proc/[0-9]*; do
      case $(readlink "$p/root" 2>/dev/null) in "$1"/*) left="$left ${p#/proc/}" ;; esac
    done
    [ -n "$left" ] || return 0
    # shellcheck disable=SC2086  # a list of process ids
    if [ $tries -lt 5 ]; then kill -TERM $left 2>/dev/null; else kill -KILL $left 2>/dev/null; fi
    sleep 0.5
    tries=$((tries + 1))
  done
}
for old in "$base"/domustak-fresh.*; do
  [ -d "$old" ] || continue
  end "$old"
  rm -rf --one-file-system "$old"
done
tmp=$(mktemp -d "$base/domustak-fresh.XXXXXX") || skip "cannot make a temporary folder in $base"
avail=$(df -Pk "$tmp" | awk 'NR == 2 { print $4 }')
if [ "${avail:-0}" -lt 4000000 ]; then
  rm -rf "$tmp"
  skip "less than 4 GB free in $base for the root"
fi
cleanup() {
  end "$tmp"
  # The mounts are in the namespace, never here: the root is plain files.
  rm -rf --one-file-system "$tmp"
}
trap cleanup EXIT
trap 'exit 2' INT TERM HUP

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# --- The root ------------------------------------------------------------------
arch=$(dpkg --print-architecture 2>/dev/null || echo amd64)
tarball=$cache/debootstrap-$suite-minbase-$arch.tgz
# apt in a minbase has no certificates to check an https archive with.
include=
case $mirror in https://*)
  include=--include=ca-certificates
  tarball=$cache/debootstrap-$suite-minbase-https-$arch.tgz
  ;;
esac
# minbase TARGET OPTION FAILURE: debootstrap of a minbase into TARGET with
# OPTION (the tarball to make or to unpack); on failure its last lines, the
# tarball removed (the next run downloads it again) and FAILURE. In a mount
# namespace of its own: debootstrap mounts /proc and /sys in the root while
# it works, and a killed run must leave no mount behind.
minbase() {
  # shellcheck disable=SC2086  # include is one word or none
  unshare --mount --propagation private debootstrap --variant=minbase $include "$2" "$suite" "$1" "$mirror" \
    >"$tmp/debootstrap.log" 2>&1 && return 0
  tail -n 20 "$tmp/debootstrap.log"
  rm -f "$tarball" "$part"
  fail "$3"
  exit 1
}
# A tarball older than a month is made again, so the archive's updates are
# not fetched one by one on every run.
if [ -f "$tarball" ] && [ -n "$(find "$tarball" -mtime +30)" ]; then rm -f "$tarball"; fi
part=${tarball%.tgz}.part.tgz
if [ ! -f "$tarball" ]; then
  say "downloading a $suite minbase from $mirror into $tarball"
  rm -f "$part"
  minbase "$tmp/make" --make-tarball="$part" "debootstrap could not download $suite from $mirror"
  mv "$part" "$tarball"
  rm -rf --one-file-system "$tmp/make"
fi
# make_root DIR: a new minbase in DIR that reaches the archive.
make_root() {
  say "making a $suite minbase in $1"
  minbase "$1" --unpack-tarball="$tarball" "debootstrap could not make a root from $tarball"
  cp /etc/resolv.conf "$1/etc/resolv.conf" 2>/dev/null
  return 0
}
root=$tmp/root
make_root "$root"
# The clone: what git knows, as the worktree has it now.
clone=/root/domustak
mkdir -p "$root$clone"
(cd "$src" && git ls-files -z | tar --null --ignore-failed-read -T - -cf - 2>/dev/null) | tar -xf - -C "$root$clone" ||
  fail "cannot copy the clone into the root"
for d in build build-release; do
  [ ! -e "$root$clone/$d" ] || fail "the copied clone has a $d folder"
done

# --- In the root -----------------------------------------------------------------
# in-root ROOT COMMAND runs the shell command in the clone's folder of ROOT,
# in a mount namespace that holds the root's mounts, with the environment
# of a root login and nothing of this machine's.
cat >"$tmp/in-root" <<EOF
#!/bin/sh
set -e
mkdir -p "\$1/dev/pts" "\$1$clone"
mount -t proc proc "\$1/proc"
mount --bind /dev/pts "\$1/dev/pts"
mount --bind "$cache/apt-archives" "\$1/var/cache/apt/archives"
mount --bind "$cache/apt-lists" "\$1/var/lib/apt/lists"
exec chroot "\$1" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=\${TERM:-dumb} \\
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \\
  \${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=\$CMAKE_BUILD_PARALLEL_LEVEL} \\
  /bin/sh -c "cd $clone && \$2"
EOF
in_root() { unshare --mount --propagation private sh "$tmp/in-root" "$@"; }

# 1. The README's first command, in an 80 x 25 tmux, until the main menu.
cat >"$tmp/tmux.conf" <<'EOF'
set -g status off
set -g remain-on-exit on
set -g escape-time 0
set -g default-terminal tmux-256color
set -g history-limit 5000
EOF
# (the server outlives a killed run: it must not hold the cache's lock)
tmux -S "$tmp/tmux.sock" -f "$tmp/tmux.conf" new-session -d -s fresh -x 80 -y 25 \
  "unshare --mount --propagation private sh '$tmp/in-root' '$root' tools/start; echo \$? >'$tmp/status'" 9>&-
say "tools/start in the root (it installs what it needs and builds)"
row9='░░║    Work on......  Property File      ║                                   ║▒░'
row21='░░║         Use ↑ or ↓ to HIGHLIGHT option and press ENTER to select         ║▒░'
screen() { tmux -S "$tmp/tmux.sock" capture-pane -p -t fresh "$@"; }
menu=0
deadline=$(($(date +%s) + 2400))
while [ "$(date +%s)" -lt "$deadline" ]; do
  if screen | grep -q "HIGHLIGHT option"; then
    menu=1
    break
  fi
  [ -f "$tmp/status" ] && break
  sleep 2
done
sleep 1
screen >"$tmp/screen"
if [ $menu = 0 ]; then
  screen -S - -J
  if [ -f "$tmp/status" ]; then
    fail "tools/start ended with status $(cat "$tmp/status") before the main menu showed"
  else
    fail "the main menu did not show within 40 minutes"
  fi
  exit 1
fi
say "the main menu is on the screen"
[ "$(sed -n 9p "$tmp/screen")" = "$row9" ] || fail "row 9 of the main menu is '$(sed -n 9p "$tmp/screen")'"
[ "$(sed -n 21p "$tmp/screen")" = "$row21" ] || fail "row 21 of the main menu is '$(sed -n 21p "$tmp/screen")'"
tmux -S "$tmp/tmux.sock" send-keys -t fresh Escape
i=0
while [ ! -f "$tmp/status" ] && [ $i -lt 30 ]; do
  sleep 1
  i=$((i + 1))
done
status=$(cat "$tmp/status" 2>/dev/null || echo none)
[ "$status" = 0 ] || fail "Esc on the main menu: tools/start ended with status $status"
said=$(screen -S - -J)
case $said in
  *"tools/start: the data folder is /root/.local/share/domustak"*) ;;
  *) fail "tools/start did not name its data folder: $said" ;;
esac
for f in LOCATION.DAT ITEMCATS.DAT OWNERS.DAT ITEMFILE.DAT HOMETEMP.DAT; do
  [ -f "$root/root/.local/share/domustak/$f" ] || fail "no $f in the data folder"
done
tmux -S "$tmp/tmux.sock" kill-server 2>/dev/null

# 2. The package, made as the README makes it, and installed on another new
# machine, which has none of what the build needed: apt-get brings what the
# package depends on, or the programs do not start.
say "building the package in the root"
if ! in_root "$root" '
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOMUSTAK_TESTS=OFF -DDOMUSTAK_BENCH=OFF &&
  cmake --build build-release && cd build-release && cpack -G DEB' >"$tmp/package.log" 2>&1; then
  tail -n 40 "$tmp/package.log"
  fail "building the package failed"
  exit 1
fi
set -- "$root$clone"/build-release/domustak_*.deb
if [ $# != 1 ] || [ ! -f "$1" ]; then
  fail "not one domustak_*.deb in build-release: $*"
  exit 1
fi
deb=$(basename "$1")
clean=$tmp/clean
make_root "$clean"
mkdir -p "$clean$clone"
cp "$1" "$clean$clone/"
say "installing $deb on the other new machine"
if ! in_root "$clean" "apt-get update -q && apt-get install -y -q ./$deb" >"$tmp/install.log" 2>&1; then
  tail -n 40 "$tmp/install.log"
  fail "apt-get install ./$deb failed"
  exit 1
fi
say "apt-get: $(grep 'newly installed' "$tmp/install.log")"
one=$(in_root "$clean" 'cd / && domustak --version' 2>&1)
two=$(in_root "$clean" 'cd / && domustak-cli --version' 2>&1)
version=${one#domustak }
case $one in "domustak "[0-9]*) ;; *) fail "domustak --version says '$one'" ;; esac
[ "$two" = "domustak-cli $version" ] || fail "domustak-cli --version says '$two', domustak --version '$one'"
case $deb in
  "domustak_${version}_$arch.deb") ;;
  *) fail "the package is $deb, but the programs say version $version" ;;
esac
[ $failed = 0 ] && say "installed: $one, $two"

[ $failed = 0 ] && echo "ok"
exit $failed
