# The DOS programs SHELL.COM and SHELLCS.COM: the host's g++ in 16-bit mode,
# our start-up code and linker script, no C or C++ runtime.
#   make -f platform/dos/dos.mk SRC=<source tree> OUT=<output directory>
SRC ?= .
OUT ?= build/dos
include $(SRC)/platform/dos/toolchain.mk

LOGIC := $(sort $(wildcard $(addprefix $(SRC)/,core/*.cpp editor/*.cpp history/*.cpp completion/*.cpp mouse/*.cpp))) \
    $(SRC)/platform/parameters.cpp $(SRC)/platform/logical_lines.cpp \
    $(SRC)/platform/console_text.cpp
PLATFORM := $(sort $(wildcard $(SRC)/platform/dos/*.cpp))
HEADERS := $(wildcard $(addprefix $(SRC)/,core/*.h editor/*.h history/*.h completion/*.h mouse/*.h platform/*.h platform/dos/*.h)) $(SRC)/platform/dos/toolchain.mk

objects = $(patsubst $(SRC)/%.cpp,$(OUT)/$(1)/%.o,$(LOGIC) $(PLATFORM)) $(OUT)/startup.o

.PHONY: all
all: $(OUT)/SHELL.COM $(OUT)/SHELLCS.COM

$(OUT)/shell/%.o: $(SRC)/%.cpp $(HEADERS)
	@mkdir -p $(dir $@)
	$(CXX) $(CXXFLAGS) -DSHELL_COMSPEC_VARIANT=0 -c $< -o $@

$(OUT)/comspec/%.o: $(SRC)/%.cpp $(HEADERS)
	@mkdir -p $(dir $@)
	$(CXX) $(CXXFLAGS) -DSHELL_COMSPEC_VARIANT=1 -c $< -o $@

$(OUT)/startup.o: $(SRC)/platform/dos/startup.s
	@mkdir -p $(dir $@)
	$(CXX) $(ASFLAGS) -c $< -o $@

$(OUT)/%.elf: $(SRC)/platform/dos/link.ld
$(OUT)/shell.elf: $(call objects,shell)
	ld $(LDFLAGS) -Map $(OUT)/shell.map -o $@ $(filter %.o,$^)
$(OUT)/comspec.elf: $(call objects,comspec)
	ld $(LDFLAGS) -Map $(OUT)/comspec.map -o $@ $(filter %.o,$^)

$(OUT)/SHELL.COM: $(OUT)/shell.elf
	objcopy -O binary $< $@
$(OUT)/SHELLCS.COM: $(OUT)/comspec.elf
	objcopy -O binary $< $@
