# The two set-up commands of a fresh Debian machine: `make run` and `make test`.
# The builds are CMakePresets.json's: build/ (default), build-asan/ and
# build-fuzz/.
SAMPLE := build/sample-disk.img
FUZZ_SECONDS ?= 60
# PRESET=ci builds into build/ too, with every warning an error.
PRESET ?= default

.PHONY: deps configure build test run bench format shellcheck sanitize fuzz soak package package-check \
	windows windows-qt bench-windows

deps:
	scripts/install-deps.sh

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

test: build
	ctest --preset $(PRESET)

run: build
	build/sectorview $(SAMPLE)

bench: build
	build/bench/sector_view_bench
	bench/scan_vs_dd.sh build
	build/bench/windowed_scan_bench build
	bench/scan_at_the_limit.sh build
	bench/loop_device.sh build
	bench/images_vs_library.sh build
	COPIES=8 VARIANTS="ewf qcow2 qcow2-zlib vmdk-sparse vmdk-stream vmdk-flat vhdx vhd-fixed" \
		bench/images_vs_library.sh build
	bench/explain_and_json_scan.sh build
	bench/failing_disk.sh build
	bench/find_vs_dd.sh build
	bench/files_index.sh build
	build/bench/structure_window_bench build/sample-disk.img

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
# any report fails.
sanitize: deps
	scripts/run-sanitized-tests.sh

# Each libFuzzer target for FUZZ_SECONDS on a copy of its corpus.
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzzers.sh

# 100 000 scroll steps and large scans: no leak, flat memory.
soak: build
	scripts/soak.sh

# build/sectorview_<version>_<arch>.deb: the programs, menu entry, icon and
# manual pages.
package: build
	cmake --build --preset $(PRESET) --target package

# The package installed and run on a fresh minimal Debian bookworm (as root;
# needs Debian's archive).
package-check: package
	scripts/check-package.sh build

# Every shell script, the sourced ones followed (.shellcheckrc); warnings and
# errors fail.
shellcheck: deps
	git ls-files -z '*.sh' .ci/run | xargs -0 shellcheck -x --severity=warning

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Both programs for 64-bit Windows (build-windows/): built with mingw-w64, the
# image libraries, The Sleuth Kit and a static Qt (each built once, cached
# outside the clone), tested under
# wine (the command line compared byte for byte with Linux's when build/ has
# it, the containers too), and packed as
# build-windows/SectorView-<version>-win64.zip.
windows:
	scripts/install-windows-deps.sh
	cmake --preset windows -DSECTORVIEW_LIBYAL_PREFIX=$$(scripts/build-windows-libyal.sh | tail -n 1) \
		-DSECTORVIEW_TSK_PREFIX=$$(scripts/build-windows-tsk.sh | tail -n 1) \
		-DSECTORVIEW_QT_PREFIX=$$(scripts/build-windows-qt.sh | tail -n 1)
	cmake --build --preset windows
	scripts/run-windows-tests.sh

# The Windows command line under wine against 1 MiB ReadFile calls on a
# 1 GiB image, then the window's search and its opening under wine against
# the command line and the Linux window (make windows and make build first).
bench-windows:
	bench/windows_scan_vs_readfile.sh build-windows
	cmake --build build-windows --target window_search_bench
	bench/windows_window_search.sh build-windows build
	bench/windows_window_open.sh build-windows build

# The static Qt 6 of the Windows window program, built once from Debian's
# qt6-base source and cached under ~/.cache/sectorview/windows.
windows-qt:
	scripts/install-windows-deps.sh
	scripts/build-windows-qt.sh
