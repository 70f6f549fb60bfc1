#!/bin/sh
# Checks the DOS build as linked: every object of SHELL.COM and SHELLCS.COM
# (the system's logic, the DOS platform, the start-up code) is free of the
# heap, the C++ runtime and libgcc's helpers, the link loaded nothing but
# those objects, and each program fits its 64 KiB segment. Reports the sizes.
#   freestanding_check.sh <source tree> <DOS build directory>
set -u
src=$1
dos=$(cd "$2" && pwd)
status=0
runtime='^(_Zn[wa]|_Zd[la]|__cxa_|_Unwind_|__gxx_personality|__(u)?(div|mod)di3$|malloc$|free$|calloc$|realloc$|atexit$)'
for program in shell comspec; do
  objects=$(find "$dos/$program" -name '*.o' | sort)
  if [ -z "$objects" ]; then
    echo "FAIL: no objects of $program in $dos"
    status=1
    continue
  fi
  for obj in $objects "$dos/startup.o"; do
    bad=$(nm -u "$obj" | awk '{print $2}' | grep -E "$runtime")
    if [ -n "$bad" ]; then
      echo "FAIL: ${obj#$dos/} needs the heap or a runtime: $bad"
      status=1
    fi
  done
  strays=$(grep '^LOAD ' "$dos/$program.map" | grep -v "^LOAD $dos/")
  if [ -n "$strays" ]; then
    echo "FAIL: the link of $program loaded more than its own objects: $strays"
    status=1
  fi
done
for pair in shell:SHELL.COM comspec:SHELLCS.COM; do
  elf=$dos/${pair%%:*}.elf
  com=$dos/${pair#*:}
  bytes=$(wc -c < "$com")
  top=$(nm "$elf" | awk '$3 == "__stack_top" {print $1}')
  memory=$(( 0x$top ))
  echo "${pair#*:}: $bytes bytes on disk, $memory bytes in memory with the PSP, data and stack"
  if [ "$memory" -gt 65520 ]; then
    echo "FAIL: ${pair#*:} does not fit one segment"
    status=1
  fi
done
count=$(ls "$src"/core/*.cpp "$src"/editor/*.cpp "$src"/history/*.cpp "$src"/completion/*.cpp "$src"/mouse/*.cpp \
        "$src"/platform/*.cpp "$src"/platform/dos/*.cpp 2>/dev/null | wc -l)
[ $status -eq 0 ] && echo "freestanding: $count source files and the start-up code link without heap or runtime"
exit $status
