#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the sample disk need,
# but only those this machine lacks (install-missing.sh).
set -euo pipefail
# shellcheck source=install-missing.sh
source "$(dirname "$0")/install-missing.sh"

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-tools-dev qt6-l10n-tools libgtest-dev libgmock-dev libbenchmark-dev
    fdisk dosfstools e2fsprogs time ripgrep
    clang-format shellcheck
    xvfb xauth fonts-arphic-uming fonts-wqy-zenhei
    dbus-daemon at-spi2-core python3 python3-pyatspi
    clang libclang-rt-14-dev valgrind strace
    help2man man-db desktop-file-utils dpkg-dev file debootstrap locales
    libewf-dev libqcow-dev libvmdk-dev libvhdi-dev ewf-tools qemu-utils mtools
    libsystemd-dev udisks2 polkitd udev dbus-bin util-linux mount passwd
    nlohmann-json3-dev gdisk ntfs-3g exfatprogs exfat-fuse sleuthkit zlib1g-dev jq imagemagick
    libfuse3-dev fuse3 gddrescue libtsk-dev
    openbox xdotool
    libblkid-dev xfsprogs btrfs-progs cryptsetup-bin lvm2 mdadm genisoimage bcache-tools
)

installMissing "${packages[@]}"
