#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer
# (the asan preset, into build-asan) and runs every test there, the GUI tests
# offscreen and the command-line tests with the sanitized CLI. Reports go to
# files rather than into the tests' output, so a test that expects a failing
# exit status cannot hide one; any report fails the run.
#
#   scripts/run-sanitized-tests.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build="build-asan"

cmake --preset asan >/dev/null

reports=$PWD/$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
# shellcheck source=sanitizer-env.sh
source scripts/sanitizer-env.sh "$reports"

# The build runs the test programs too, to list their tests.
cmake --build --preset asan
status=0
ctest --preset asan || status=$?

if compgen -G "$reports/*" >/dev/null; then
    for report in "$reports"/*; do
        echo "=== $report"
        cat "$report"
    done
    echo "sanitizer reports: $(ls "$reports" | wc -l) (above)" >&2
    status=1
fi
exit $status
