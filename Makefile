# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands of the README, and the targets they stand on.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# Expanded when a recipe runs, after `deps` may have installed ninja.
GENERATOR = $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all run test check format format-check citygen deps deps-run configure build test-asan fuzz deps-package package soak memcheck bench latency screenshots city-crops

all: build

# Installs the Debian packages that are missing; apt-get runs only when one is.
define install_packages
	@missing=$$(awk '!/^#/ && NF && ($(1) == "" || $$2 == $(1)) {print $$1}' debian-packages.txt | \
	  while read -r p; do dpkg-query -W -f='$${Status}\n' "$$p" 2>/dev/null | grep -q 'ok installed' || echo "$$p"; done); \
	if [ -n "$$missing" ]; then \
	  sudo=; [ "$$(id -u)" -eq 0 ] || sudo=sudo; \
	  echo "Installing: $$missing"; \
	  $$sudo apt-get update && $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi
endef

deps-run:
	$(call install_packages,"run")

deps:
	$(call install_packages,"")

# Warnings are errors here and in CI; a plain `cmake` build only reports them.
configure:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKRUM_WERROR=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: deps-run build
	./$(BUILD)/krum

test: deps build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The quick tests, for the edit-build-test loop: none that needs an X server, valgrind, a
# print server or an installed tree, and no soak.
QUICK_EXCLUDE := x11|memcheck|soak|package|install|cups

check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE '$(QUICK_EXCLUDE)'

# Every tracked C and C++ source against the committed .clang-format: `format` rewrites,
# `format-check` (run by CI) lists the files that differ and fails.
FORMAT_SOURCES = git ls-files -z '*.c' '*.cpp' '*.h'

format: deps
	$(FORMAT_SOURCES) | xargs -0 clang-format -i

format-check: deps
	$(FORMAT_SOURCES) | xargs -0 clang-format --dry-run --Werror

# krumcitygen, the data maintainer's generator of a new city layout: $(BUILD)/tools/krumcitygen.
citygen: configure
	cmake -S . -B $(BUILD) -DKRUM_CITYGEN=ON
	cmake --build $(BUILD) -j $(JOBS) --target krumcitygen

# The whole test suite built with AddressSanitizer and UBSan; any report
# fails the test that caused it. Leaks held by system libraries are
# suppressed in tests/harness/lsan.supp.
ASAN_BUILD ?= build-asan
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/harness/lsan.supp:print_suppressions=0

# Assertions are live here (no NDEBUG, QT_FORCE_ASSERTS), so every Q_ASSERT and table bound is
# checked by the suite.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRUM_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" -DCMAKE_CXX_FLAGS="-DQT_FORCE_ASSERTS" \
	  -DKRUM_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# libFuzzer targets of the data-file readers (clang, ASan + UBSan), each run
# for FUZZ_SECONDS; a crash or a broken invariant fails. Finds collect in
# $(FUZZ_BUILD)/corpus, crashing inputs in $(FUZZ_BUILD)/artifacts.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

fuzz: deps
	cmake -S tests/fuzz -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	tests/fuzz/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The Debian package, built in a directory of its own with Debian's hardening
# flags: $(PKG_BUILD)/krum_<version>_<arch>.deb, installable with
# `apt-get install ./krum_*.deb` from there.
PKG_BUILD ?= build-package
PKG_FLAGS := DEB_BUILD_MAINT_OPTIONS=hardening=+all

deps-package: deps-run
	$(call install_packages,"package")

package: deps-package
	CXXFLAGS="$$($(PKG_FLAGS) dpkg-buildflags --get CPPFLAGS) $$($(PKG_FLAGS) dpkg-buildflags --get CXXFLAGS)" \
	LDFLAGS="$$($(PKG_FLAGS) dpkg-buildflags --get LDFLAGS)" \
	  cmake -S . -B $(PKG_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=None
	cmake --build $(PKG_BUILD) -j $(JOBS)
	cd $(PKG_BUILD) && cpack -G DEB
	@ls $(PKG_BUILD)/krum_*.deb

# Benchmarks of what the user waits for (Google Benchmark), on the build of `make build`;
# the budgets and the figures measured are in docs/performance.md. JSON copies of the results
# go to $(BUILD)/bench/.
bench: deps build
	$(BUILD)/bench/bench_core --benchmark_out=$(BUILD)/bench/bench_core.json --benchmark_out_format=json
	$(BUILD)/bench/bench_mapview --benchmark_out=$(BUILD)/bench/bench_mapview.json --benchmark_out_format=json

# Start-up latency of the real program against the floor program, feh and a bare Xlib window,
# LATENCY_RUNS runs each on a private X server, then the user's actions in the real program,
# cold and warm, ACTIONS_RUNS runs, on the shipped city and on one at the tables' capacities;
# the tables also go to $(BUILD)/bench/.
LATENCY_RUNS ?= 10
ACTIONS_RUNS ?= 5

latency: deps build
	bench/latency.sh $(BUILD)/krum $(BUILD)/bench $(LATENCY_RUNS) $(BUILD)/bench/latency.txt
	bench/actions.sh $(BUILD)/krum $(BUILD)/bench $(ACTIONS_RUNS) $(BUILD)/bench/actions.txt
	python3 bench/capacity.py data $(BUILD)/bench/capacity-src
	QT_QPA_PLATFORM=offscreen $(BUILD)/tools/krumdata build $(BUILD)/bench/capacity-src \
	  $(BUILD)/bench/capacity >/dev/null
	KRUM_DATA_DIR=$(BUILD)/bench/capacity bench/actions.sh $(BUILD)/krum $(BUILD)/bench \
	  $(ACTIONS_RUNS) $(BUILD)/bench/actions-capacity.txt
	bench/handlers.sh $(BUILD)/bench $(LATENCY_RUNS) $(BUILD)/bench/handlers.txt

# The long random session on the main window: SOAK_ACTIONS actions from SOAK_SEED (a new seed
# each run unless given). A failure prints the seed and the action index, and how to replay it.
SOAK_ACTIONS ?= 100000
SOAK_SEED ?= $(shell date +%s)
# The session sets QtTest's limit on its time from its length (tests/soak/tst_soak.cpp).

soak: deps build
	KRUM_SOAK_SEED=$(SOAK_SEED) KRUM_SOAK_ACTIONS=$(SOAK_ACTIONS) QT_QPA_PLATFORM=offscreen \
	  XDG_RUNTIME_DIR=$(abspath $(BUILD))/xdg-runtime $(BUILD)/tests/soak/test_soak randomSession

# Only the valgrind memcheck tests (they also run in `make test`).
memcheck: deps build
	ctest --test-dir $(BUILD) -L memcheck --output-on-failure -j $(JOBS)

# The pictures of the user's guide, docs/screenshots/*.png: the real program driven on a
# private X server and print queue, at 1024 x 768, as the x11 tests drive it.
SCREENSHOTS ?= docs/screenshots

screenshots: deps build
	KRUM_X11_SCREEN=1024x768x24 KRUM_HARNESS_DIR=$(CURDIR)/tests/harness \
	  tests/harness/with-x11 tests/harness/with-cupsd tools/screenshots.sh $(BUILD) $(SCREENSHOTS)

# Pieces of the map as the build draws it, for docs/data.md: the old town, the
# station, Новостройки, Заречье with its микрорайоны, Пески, Слобода down to the затон, a village and
# the sheet's margin with its legend and title at full size, and the whole sheet at 1/4.
CITY_MAP = $(BUILD)/resources/city/pictures/map.bmp
CROP = /usr/bin/convert $(CITY_MAP) -strip -define png:exclude-chunks=date,time

city-crops: deps build
	mkdir -p docs/city
	$(CROP) -crop 640x480+640+640 +repage docs/city/centre.png
	$(CROP) -crop 640x400+560+300 +repage docs/city/station.png
	$(CROP) -crop 940x400+540+120 +repage docs/city/novostroyki.png
	$(CROP) -crop 400x320+1557+860 +repage docs/city/village.png
	$(CROP) -crop 840x480+400+1270 +repage docs/city/zarechye.png
	$(CROP) -crop 480x400+200+1180 +repage docs/city/peski.png
	$(CROP) -crop 520x410+0+0 +repage docs/city/margin.png
	$(CROP) -crop 500x300+1457+0 +repage docs/city/title.png
	$(CROP) -crop 560x720+1150+540 +repage docs/city/sloboda.png
	$(CROP) -resize 25% docs/city/whole-quarter.png
