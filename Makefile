# The two set-up commands of a fresh Debian machine: `make run` and `make test`.
BUILD ?= build
SAMPLE := $(BUILD)/sample-disk.img
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: deps configure build test run bench format sanitize fuzz soak package package-check

deps:
	scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2

run: build
	$(BUILD)/sectorview $(SAMPLE)

bench: build
	$(BUILD)/bench/sector_view_bench
	bench/scan_vs_dd.sh $(BUILD)
	$(BUILD)/bench/windowed_scan_bench $(BUILD)/bench-1g.img

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
# any report fails.
sanitize: deps
	scripts/run-sanitized-tests.sh $(ASAN_BUILD)

# Each libFuzzer target for FUZZ_SECONDS on a copy of its corpus.
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzzers.sh $(FUZZ_BUILD)

# 100 000 scroll steps and large scans: no leak, flat memory.
soak: build
	scripts/soak.sh $(BUILD) $(ASAN_BUILD)

# build/sectorview_<version>_<arch>.deb: the programs, menu entry, icon and
# manual pages.
package: build
	cmake --build $(BUILD) --target package

# The package installed and run on a fresh minimal Debian bookworm (as root;
# needs Debian's archive).
package-check: package
	scripts/check-package.sh $(BUILD)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
