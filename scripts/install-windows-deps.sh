#!/usr/bin/env bash
# Installs what the Windows build needs on top of the Linux one: the mingw-w64
# cross compilers (posix threads, so std::thread and std::mutex work), zlib
# built for mingw (a GPT's CRC-32), GoogleTest's sources to build with them,
# wine to run the test programs, the host's Qt tools the cross build runs
# (moc and uic, lupdate and lrelease for the translations), xdotool and
# ImageMagick for the window's check on Xvfb. Only what this machine lacks
# (install-missing.sh).
set -euo pipefail
# shellcheck source=install-missing.sh
source "$(dirname "$0")/install-missing.sh"

packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine googletest zip
    qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools xvfb xdotool x11-utils imagemagick)

installMissing "${packages[@]}"
