# The two set-up commands of a fresh Debian machine: `make run` and `make test`.
BUILD ?= build
SAMPLE := $(BUILD)/sample-disk.img

.PHONY: deps configure build test run bench format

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

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
