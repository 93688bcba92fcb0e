#!/usr/bin/env bash
# Installs what the Windows build needs on top of the Linux one: the mingw-w64
# cross compilers (posix threads, so std::thread and std::mutex work), zlib
# built for mingw (a GPT's CRC-32), GoogleTest's sources to build with them,
# and wine to run the test programs. Only what this machine lacks
# (install-missing.sh).
set -euo pipefail
# shellcheck source=install-missing.sh
source "$(dirname "$0")/install-missing.sh"

packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine googletest zip)

installMissing "${packages[@]}"
