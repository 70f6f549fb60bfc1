# The 16-bit tiny-model toolchain: the host's g++ and ld, no runtime.
CXX := g++
# Loop distribution would turn the runtime's own loops into calls to themselves;
# GCC 12 mistakes folded instances of one text template for out-of-bounds reads.
CXXFLAGS := -m16 -march=i386 -Os -ffreestanding -nostdinc++ -fno-exceptions -fno-rtti \
    -fno-pic -fno-pie -fno-asynchronous-unwind-tables -fcf-protection=none -fno-stack-protector \
    -fno-threadsafe-statics -fno-delete-null-pointer-checks -mpreferred-stack-boundary=2 \
    -fno-tree-loop-distribute-patterns -ffunction-sections -fdata-sections \
    -Wall -Wextra -Wno-array-bounds -std=c++17 -I$(SRC) -I$(SRC)/platform/dos
ASFLAGS := -m16 -march=i386
# The ELF is only a step to the flat image, so its segment permissions do not matter.
LDFLAGS := -m elf_i386 -nostdlib --gc-sections --no-warn-rwx-segments -T $(SRC)/platform/dos/link.ld
