#!/bin/sh
# Installs what building and testing need, only when some of it is missing:
# Debian packages, and the npm packages of the DOSBox-X tests (pinned by
# their lock file, into tests/dos/dosbox_x/node_modules, which git ignores).
set -e
packages="g++ cmake make ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
libvterm-dev libunibilium-dev dosbox clang-14 libclang-rt-14-dev ncurses-bin ncurses-base ncurses-term less procps tmux python3"
# The benchmarks' paging peer and their profiler.
packages="$packages vim linux-perf"
missing=""
# The Debian package's library dependencies (dpkg-shlibdeps), and the manual page's check.
packages="$packages dpkg-dev groff-base man-db"
# Node runs the DOSBox-X tests; some builds of it bring npm along.
packages="$packages nodejs"
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
command -v npm >/dev/null 2>&1 || missing="$missing npm"
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
if [ -n "$missing" ]; then
  echo "installing:$missing"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
fi

# The emulators package (DOSBox-X as WebAssembly), the version the lock file names.
dosbox_x=$(dirname "$0")/../tests/dos/dosbox_x
wanted=$(sed -n 's/^ *"emulators": "\(.*\)"$/\1/p' "$dosbox_x/package.json")
installed=$(sed -n 's/^ *"version": "\(.*\)",$/\1/p' "$dosbox_x/node_modules/emulators/package.json" 2>/dev/null || true)
if [ "$installed" != "$wanted" ]; then
  echo "installing: emulators $wanted (npm)"
  (cd "$dosbox_x" && npm ci --no-audit --no-fund --loglevel=error)
fi
