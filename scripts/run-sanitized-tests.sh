#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer
# into BUILD_DIR (default build-asan) and runs every test there, the GUI tests
# offscreen and the command-line tests with the sanitized CLI. Reports go to
# files rather than into the tests' output, so a test that expects a failing
# exit status cannot hide one; any report fails the run.
#
#   scripts/run-sanitized-tests.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}

scripts/configure-asan.sh "$build"

reports=$PWD/$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
source scripts/sanitizer-env.sh "$reports"

# The build runs the test programs too, to list their tests.
cmake --build "$build" -j2
status=0
(cd "$build" && ctest --output-on-failure -j2) || status=$?

if compgen -G "$reports/*" >/dev/null; then
    for report in "$reports"/*; do
        echo "=== $report"
        cat "$report"
    done
    echo "sanitizer reports: $(ls "$reports" | wc -l) (above)" >&2
    status=1
fi
exit $status
