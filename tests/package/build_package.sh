#!/bin/sh
# Builds the Debian package from the build tree and unpacks it into a
# temporary root, as dpkg would install it, for the installed-package tests.
#   build_package.sh BUILD_DIR OUT_DIR
set -eu
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"
    exit 1
}
set -- "$out"/shell_*.deb
[ -f "$1" ] || { echo "no package in $out"; exit 1; }
package=$1
dpkg-deb -x "$package" "$out/root"

status=0
fail() { echo "$*"; status=1; }

for file in usr/bin/shell usr/bin/shell-comspec usr/share/shell/komba/COMMAND.COM; do
    [ -x "$out/root/$file" ] || fail "not installed as a program: /$file"
done
ls "$out/root/usr/share/shell/komba/"SH_?.BAT >/dev/null 2>&1 || fail "no macro batch files in /usr/share/shell/komba"
[ -f "$out/root/usr/share/man/man1/shell.1.gz" ] || fail "no manual page"
[ -e "$out/root/usr/share/man/man1/shell-comspec.1.gz" ] || fail "no manual page for shell-comspec"

# The libraries come from dpkg-shlibdeps; those two the host always links.
depends=$(dpkg-deb -f "$package" Depends)
for library in libvterm libunibilium libc6; do
    case "$depends" in
        *"$library"*) ;;
        *) fail "Depends lacks $library: $depends" ;;
    esac
done
exit $status
