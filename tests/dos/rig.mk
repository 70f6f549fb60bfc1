# The DOS test rig's programs, with the toolchain of the DOS build:
#   make -f tests/dos/rig.mk SRC=<source tree> OUT=<output directory>
SRC ?= .
OUT ?= build/dos/rig
include $(SRC)/platform/dos/toolchain.mk
LDFLAGS += --defsym=STACK_BYTES=2048

RIG_HEADERS := $(wildcard $(SRC)/tests/dos/*.h $(SRC)/platform/dos/*.h) $(SRC)/platform/dos/toolchain.mk
COMMON := $(OUT)/startup.o $(OUT)/runtime.o

.PHONY: all
all: $(OUT)/FEEDER.COM $(OUT)/DUMP.COM $(OUT)/EXITCODE.COM $(OUT)/FREEMEM.COM $(OUT)/VECTORS.COM \
    $(OUT)/WAITKEY.COM $(OUT)/TAILINFO.COM $(OUT)/MARKSCR.COM

$(OUT)/%.o: $(SRC)/tests/dos/%.cpp $(RIG_HEADERS)
	@mkdir -p $(dir $@)
	$(CXX) $(CXXFLAGS) -c $< -o $@
$(OUT)/%.o: $(SRC)/tests/dos/%.s
	@mkdir -p $(dir $@)
	$(CXX) $(ASFLAGS) -c $< -o $@
$(OUT)/runtime.o: $(SRC)/platform/dos/runtime.cpp
	@mkdir -p $(dir $@)
	$(CXX) $(CXXFLAGS) -c $< -o $@
$(OUT)/startup.o: $(SRC)/platform/dos/startup.s
	@mkdir -p $(dir $@)
	$(CXX) $(ASFLAGS) -c $< -o $@

$(OUT)/feeder.elf: $(OUT)/feeder.o $(OUT)/rig_interrupts.o $(COMMON)
$(OUT)/dump.elf: $(OUT)/dump.o $(COMMON)
$(OUT)/exit_code.elf: $(OUT)/exit_code.o $(COMMON)
$(OUT)/free_memory.elf: $(OUT)/free_memory.o $(COMMON)
$(OUT)/vectors.elf: $(OUT)/vectors.o $(COMMON)
$(OUT)/wait_key.elf: $(OUT)/wait_key.o $(COMMON)
$(OUT)/mark_screen.elf: $(OUT)/mark_screen.o $(COMMON)
$(OUT)/tail_info.elf: $(OUT)/tail_info.o $(COMMON)
$(OUT)/%.elf: $(SRC)/platform/dos/link.ld
	ld $(LDFLAGS) -Map $(OUT)/$*.map -o $@ $(filter %.o,$^)

$(OUT)/FEEDER.COM: $(OUT)/feeder.elf
	objcopy -O binary $< $@
$(OUT)/DUMP.COM: $(OUT)/dump.elf
	objcopy -O binary $< $@
$(OUT)/EXITCODE.COM: $(OUT)/exit_code.elf
	objcopy -O binary $< $@
$(OUT)/FREEMEM.COM: $(OUT)/free_memory.elf
	objcopy -O binary $< $@
$(OUT)/VECTORS.COM: $(OUT)/vectors.elf
	objcopy -O binary $< $@
$(OUT)/WAITKEY.COM: $(OUT)/wait_key.elf
	objcopy -O binary $< $@
$(OUT)/TAILINFO.COM: $(OUT)/tail_info.elf
	objcopy -O binary $< $@
$(OUT)/MARKSCR.COM: $(OUT)/mark_screen.elf
	objcopy -O binary $< $@
