# The 16-bit tiny-model toolchain: the host's g++ and ld, no runtime.
CXX := g++
CXXFLAGS := -m16 -march=i386 -Os -ffreestanding -nostdinc++ -fno-exceptions -fno-rtti \
    -fno-pic -fno-pie -fno-asynchronous-unwind-tables -fcf-protection=none -fno-stack-protector \
    -fno-threadsafe-statics -fno-delete-null-pointer-checks -mpreferred-stack-boundary=2 \
    -fno-tree-loop-distribute-patterns -ffunction-sections -fdata-sections \
    -Wall -Wextra -Wno-array-bounds -std=c++17 -I$(SRC) -I$(SRC)/platform/dos
ASFLAGS := -m16 -march=i386
LDFLAGS := -m elf_i386 -nostdlib --gc-sections -T $(SRC)/platform/dos/link.ld
