#!/bin/sh
# Installs the Debian packages that building and testing need, only when some are missing.
set -e
packages="g++ cmake make ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
libvterm-dev libunibilium-dev dosbox clang-14 libclang-rt-14-dev ncurses-bin ncurses-base ncurses-term less procps tmux python3"
# The benchmarks' paging peer and their profiler.
packages="$packages vim linux-perf"
missing=""
# The Debian package's library dependencies (dpkg-shlibdeps), and the manual page's check.
packages="$packages dpkg-dev groff-base man-db"
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
