# Makefile: one-command entry points; CMake does the building.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test play bench shots asan-test tsan-test clean

all: build

deps:
	@scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

play: build
	$(BUILD)/velmarine $(ARGS)

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done

# A screenshot of every scene into $(BUILD)/shots/, walked through by a script on a scratch copy of
# the data folder (the game's own saves and high scores stay untouched).
shots: build
	@rm -rf $(BUILD)/shots $(BUILD)/shots-run && mkdir -p $(BUILD)/shots-run && cp -r $(BUILD)/Data $(BUILD)/shots-run/
	cd $(BUILD) && ./velmarine --headless --seed 7 --data shots-run --script $(CURDIR)/tests/scripts/shots.txt
	@echo "screenshots in $(BUILD)/shots/"

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test: deps
	@cmake -S . -B build-asan -DVM_SANITIZE=ON -DVM_BENCH=OFF >/dev/null
	cmake --build build-asan -j$(JOBS)
	cd build-asan && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j$(JOBS)

# The threaded tests (sound) under ThreadSanitizer.
tsan-test: deps
	@cmake -S . -B build-tsan -DVM_TSAN=ON -DVM_BENCH=OFF >/dev/null
	cmake --build build-tsan -j$(JOBS) --target test_sound
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j$(JOBS) -L sound

clean:
	rm -rf $(BUILD) build-asan build-tsan
