#!/bin/sh
# Compiles the system's own sources as 16-bit freestanding code, as the DOS
# build needs them, and fails on any use of the heap or the C++ runtime.
set -u
src=$1
out=$2
mkdir -p "$out"
status=0
files=$(cd "$src" && ls core/*.cpp editor/*.cpp history/*.cpp completion/*.cpp mouse/*.cpp platform/*.cpp platform/dos/*.cpp 2>/dev/null)
for variant in 0 1; do
  for f in $files; do
    obj="$out/$(echo "$f" | tr / _).$variant.o"
    if ! g++ -m16 -march=i386 -ffreestanding -nostdinc++ -fno-exceptions -fno-rtti -fno-pic \
         -DSHELL_COMSPEC_VARIANT=$variant -I"$src" -I"$src/platform/dos" -c "$src/$f" -o "$obj"; then
      echo "FAIL: $f does not compile freestanding"
      status=1
      continue
    fi
    bad=$(nm -u "$obj" | awk '{print $2}' | grep -E '^(_Zn[wa]|_Zd[la]|__cxa_|_Unwind_|__gxx_personality|malloc$|free$|calloc$|realloc$)')
    if [ -n "$bad" ]; then
      echo "FAIL: $f needs the heap or the C++ runtime: $bad"
      status=1
    fi
  done
done
[ $status -eq 0 ] && echo "freestanding: $(echo $files | wc -w) files compile without heap or runtime"
exit $status
