# Makefile: one-command entry points; CMake does the building.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
# No "Entering directory" chatter from the builds make starts.
MAKEFLAGS += --no-print-directory

FUZZ_SECONDS ?= 60
SOAK_SECONDS ?= 3600
SOAK_SEED ?= 1
PAIRS ?= 400
PAIRS_SEED ?= 1
SSE2_ONLY = -AVX2,-AVX,-AVX512F,-AVX512VL,-AVX_Fast_Unaligned_Load,-SSSE3,-SSE4_1,-SSE4_2,-ERMS,-FSRM

.PHONY: all deps configure build test play bench replay-cost shots asan-test tsan-test fuzz memcheck soak pairs online-load clean install \
  uninstall deb deb-build deb-test deb-repro source-package

all: build

deps:
	@scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DVM_TESTS=ON -DVM_BENCH=ON $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The game and its data pack only, with the play group of packages: a fresh build folder leaves the
# tests and benchmarks out (and their libraries unlooked for); one made by `make test` keeps them.
play:
	@scripts/deps.sh play
	@cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DVM_TESTS=OFF -DVM_BENCH=OFF) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS) --target velmarine datapack
	$(BUILD)/velmarine $(ARGS)

# The game, its data pack, icons, desktop entry, metainfo, man page and documents under PREFIX (below
# DESTDIR when given, as a packager stages it): configured for PREFIX, so that the compiled-in pack
# path and the menu entry's Exec= name where the game will be.
install:
	@scripts/deps.sh play
	@cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DVM_TESTS=OFF -DVM_BENCH=OFF) \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS) --target velmarine datapack icons docs
	cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what the last `make install` of this build folder put in, and the folders it made when
# they are empty now.
uninstall:
	@cmake --build $(BUILD) --target uninstall

# Package builds give the same bytes in any folder at any time: the file times are the last commit's
# (the changelog's outside a git checkout), the build paths are mapped out of the binary.
ifndef SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH := $(shell git log -1 --format=%ct 2>/dev/null || dpkg-parsechangelog -STimestamp)
endif
export SOURCE_DATE_EPOCH

# The Debian package (build-deb/velmarine_VERSION_ARCH.deb), the quick way: an optimised build for
# /usr through CPack, stripped, checked by lintian, its desktop entry by desktop-file-validate and its
# metainfo by appstreamcli. `make source-package` builds the same package from debian/.
deb: deb-build
	@scripts/check-package.sh build-deb
	@server/packaging/build-deb.sh build-deb $$(sed -n 's/^project(Velmarine VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

deb-build:
	@scripts/deps.sh play package server
	@cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DVM_TESTS=OFF \
	  -DVM_BENCH=OFF -DVM_REPRODUCIBLE=ON >/dev/null
	@cmake --build build-deb -j$(JOBS) --target velmarine datapack icons docs velmarine-scores
	@cd build-deb && cpack -G DEB >/dev/null

# The package installed with apt-get in a clean Debian 12 root made by mmdebstrap (needs the Debian
# mirror; about a minute), where `velmarine --version` must answer.
deb-test: deb
	@scripts/deb-test.sh build-deb

# Two clean builds of the committed tree's files in two different folders must give the same .deb,
# byte for byte (scripts/repro-test.sh).
deb-repro:
	@scripts/deps.sh play package server
	@scripts/repro-test.sh

# The Debian source package (build-src/: .dsc, .tar.xz) and, from it, the binary package and its
# debug symbols with dpkg-buildpackage, checked by lintian and against `make deb`'s file list;
# VM_CLEAN_ROOT=1 builds it again in a fresh Debian 12 root with only the build dependencies
# (mmdebstrap, needs the mirror), as a distribution's build daemon would.
source-package: deb
	@scripts/deps.sh play package server
	@scripts/source-package.sh build-src build-deb

bench: build
	@for b in $(BUILD)/bench_*; do if [ -x "$$b" ] && [ "$${b##*/}" != bench_gfx ]; then "$$b" || exit 1; fi; done
	@# The drawing benchmarks at every kernel form this processor runs; at SSE2 the C library's memcpy
	@# and memset are held to SSE2 as well, as on a processor that has nothing newer.
	@for k in sse2 sse41 avx2; do \
	  tunables=; [ $$k = sse2 ] && tunables=glibc.cpu.hwcaps=$(SSE2_ONLY); \
	  if $(BUILD)/bench_gfx --kernels=$$k --benchmark_list_tests=true >/dev/null 2>&1; then \
	    GLIBC_TUNABLES=$$tunables $(BUILD)/bench_gfx --kernels=$$k || exit 1; fi; \
	done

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

# The threaded tests (sound, and state files written from two threads) under ThreadSanitizer.
tsan-test: deps
	@cmake -S . -B build-tsan -DVM_TSAN=ON -DVM_BENCH=OFF >/dev/null
	cmake --build build-tsan -j$(JOBS) --target test_sound test_scenes
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j$(JOBS) -L sound
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j$(JOBS) -R '^StateWriters\.'

# Every fuzz target for FUZZ_SECONDS each, built with clang, libFuzzer, ASan and UBSan in build-fuzz
# (FUZZ_JOBS targets side by side; see scripts/fuzz.sh and fuzz/README.md).
fuzz: deps
	@FUZZ_SECONDS=$(FUZZ_SECONDS) BUILD_JOBS=$(JOBS) scripts/fuzz.sh

# Instructions of verifying a level recording (read and replayed) beside the level rules' own updates
# over the same frames, counted by callgrind: at most 1.5 times.
replay-cost: build
	@scripts/replay-cost.sh $(BUILD)

# One whole headless walk through the game under Valgrind memcheck: no leak, no invalid access.
memcheck: build
	@scripts/memcheck.sh $(BUILD)

# The headless game for SOAK_SECONDS of game time at full speed, played by a seeded random player
# (SOAK_SEED): memory stays flat, the state files always read back, the run ends with status 0.
soak: build
	$(BUILD)/soak --game $(BUILD)/velmarine --data $(BUILD)/Data --work $(BUILD)/soak-run \
	  --seconds $(SOAK_SECONDS) --seed $(SOAK_SEED)

# PAIRS pairs of headless games side by side on one state folder, half of the games killed (SIGKILL) at
# random moments: every state file stays whole, every filed score is in its table, no failed save unsaid.
pairs: build
	$(BUILD)/pairs --game $(BUILD)/velmarine --data $(BUILD)/Data --work $(BUILD)/pairs-run \
	  --pairs $(PAIRS) --jobs $(JOBS) --seed $(PAIRS_SEED)

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz build-deb build-src build-web

# The browser build: the site (index.html, its script, velmarine.js, .wasm, .data, manifest, icons,
# service worker) in build-web/site/ and nothing else there, ready for any static host; the CMake tree
# and the headless WebAssembly game for the parity run stay in build-web/cmake/. Debian's emscripten,
# over the data pack and icons of the native build; and a local server for the site on 127.0.0.1.
WEB_PORT ?= 8038
.PHONY: web serve-web web-test
web: configure
	@scripts/deps.sh web
	@cmake --build $(BUILD) -j$(JOBS) --target datapack makeicons
	@# The pack only: state files a desktop run left in the data folder stay out of the page.
	@rm -rf build-web/cmake/pack && mkdir -p build-web/cmake/pack && cp -r $(BUILD)/Data/. build-web/cmake/pack/ && \
	  find build-web/cmake/pack -name '*.dat' -o -name '*.tmp' | xargs -r rm -f
	@$(BUILD)/makeicons build-web/cmake/icons velmarine 32 180 192 512
	@# Files an older layout left beside the two folders.
	@find build-web -maxdepth 1 -type f -delete
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web/cmake -DVM_WEB_OUT=$(CURDIR)/build-web/site \
	  -DVM_WEB_DATA=$(CURDIR)/build-web/cmake/pack -DVM_WEB_ICONS=$(CURDIR)/build-web/cmake/icons \
	  -DCMAKE_BUILD_TYPE=Release >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build build-web/cmake -j$(JOBS)
	@echo "the site is in build-web/site/ (make serve-web serves it)"

# The WebAssembly parity run and the end-to-end test in chromium (web/test/run.sh).
web-test: build web
	web/test/run.sh $(BUILD) build-web

# The site, compressed for clients that take gzip, on http://127.0.0.1:$(WEB_PORT)/.
serve-web: web
	python3 web/serve.py build-web/site $(WEB_PORT)

.PHONY: serve-scores scores-load
# The score server on the embedded default (SQLite in ./scores/, 127.0.0.1:8041), or with
# SCORES_CONFIG=FILE; run as an ordinary user.
SCORES_CONFIG ?=
serve-scores: configure
	@cmake --build $(BUILD) -j$(JOBS) --target velmarine-scores
	$(BUILD)/velmarine-scores $(if $(SCORES_CONFIG),--config $(SCORES_CONFIG))

# The game's online scores under SIGKILL (ONLINE_LEVELS levels) and the frame thread's system calls
# with an unreachable, silent and slow service (scripts/online-load.py).
ONLINE_LEVELS ?= 200
online-load: build
	@scripts/online-load.py $(BUILD) --levels $(ONLINE_LEVELS)

# The score server's load and fault runs (server/tests/load/README.md), at full length.
scores-load: build
	@server/tests/load/run-all.sh $(BUILD)
