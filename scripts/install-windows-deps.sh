#!/usr/bin/env bash
# Installs what the Windows build needs on top of the Linux one: the mingw-w64
# cross compilers (posix threads, so std::thread and std::mutex work), zlib
# built for mingw (a GPT's CRC-32), GoogleTest's sources to build with them,
# and wine to run the test programs. Only what this machine lacks; apt-get
# update runs only when the install cannot find a package.
set -euo pipefail

packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine googletest zip)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "installing: ${missing[*]}"
if ! DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
