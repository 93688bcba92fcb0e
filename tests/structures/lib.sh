# shellcheck shell=bash
# Its variables are read by the tests that source it.
# shellcheck disable=SC2034
# Shared by the structure tests: sourced with the CLI, the fixture's images
# folder and the case as the first three arguments, then the tools the test
# needs; a tool missing skips the test.
set -euo pipefail
export LC_ALL=C
export PATH="$PATH:/usr/sbin:/sbin"
CLI=$1
IMAGES=$2
case_name=$3
shift 3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
skip() {
    echo "skipped: $*"
    exit 77
}
for tool in "$@"; do
    command -v "$tool" >/dev/null || skip "$tool not found (make deps)"
done
