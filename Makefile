# The two set-up commands: `make run` and `make test`.
BUILD := build
# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZED_BUILD := build-asan
# The fuzz targets under libFuzzer: `make fuzz`.
FUZZ_BUILD := build-fuzz
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

# Reports go to files, so that one raised inside a program under test in a
# pseudo-terminal is not lost on its screen; any file fails the run.
REPORTS := $(CURDIR)/$(SANITIZED_BUILD)/sanitizer-reports
SANITIZER_ENV := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:log_path=$(REPORTS)/asan \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:log_path=$(REPORTS)/ubsan
# Tests that run none of the code built here (the 16-bit DOS programs, the
# include check) need not run twice.
UNSANITIZED_TESTS := ^(freestanding_check|host_layers_check.*)$$
UNSANITIZED_LABEL := dos

.PHONY: all deps build dos run test sanitized-test fuzz bench install deb clean

all: build

deps:
	@sh scripts/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(SANITIZED_BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(SANITIZED_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHELL_SANITIZE=ON

$(FUZZ_BUILD)/build.ninja: CMakeLists.txt
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHELL_FUZZ=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# SHELL.COM and SHELLCS.COM in $(BUILD)/dos.
dos: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) --target dos
	@ls -l $(BUILD)/dos/SHELL.COM $(BUILD)/dos/SHELLCS.COM

run: build
	@KOMBA="$${KOMBA:-$(CURDIR)/komba}" $(BUILD)/shell $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory sanitized-test

sanitized-test: deps $(SANITIZED_BUILD)/build.ninja
	cmake --build $(SANITIZED_BUILD) -j $(JOBS)
	@rm -rf $(REPORTS) && mkdir -p $(REPORTS)
	@cd $(SANITIZED_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) -E "$(UNSANITIZED_TESTS)" -LE $(UNSANITIZED_LABEL); status=$$?; \
	if [ -n "$$(ls -A $(REPORTS))" ]; then cat $(REPORTS)/*; echo "sanitizer reports in $(REPORTS)"; status=1; fi; \
	exit $$status

# Builds every fuzz target and runs each for FUZZ_SECONDS.
FUZZ_SECONDS ?= 20
fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	sh tests/fuzz/run_targets.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Not tests: figures against tmux, bash and a bare pty (BENCH_QUICK=1: a short run).
bench: build
	sh bench/run-all.sh $(BUILD)

# DESTDIR is honoured too, as cmake --install honours it.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

deb: build
	cd $(BUILD) && cpack -G DEB
	@echo "install it with: sudo apt-get install ./$(BUILD)/$$(cd $(BUILD) && ls shell_*.deb | tail -n 1)"

clean:
	rm -rf $(BUILD) $(SANITIZED_BUILD) $(FUZZ_BUILD)
