#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the sample disk need,
# but only those this machine lacks; apt-get update runs once, only when needed.
set -euo pipefail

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

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "installing: ${missing[*]}"
# udev's init script would start udevd for good on a machine that does not boot
# with systemd (the tests start and stop their own); no service starts while
# installing, unless the machine already has its own rule for that.
if [ ! -e /usr/sbin/policy-rc.d ]; then
    "${sudo_cmd[@]}" sh -c 'printf "#!/bin/sh\nexit 101\n" >/usr/sbin/policy-rc.d'
    "${sudo_cmd[@]}" chmod 755 /usr/sbin/policy-rc.d
    trap '"${sudo_cmd[@]}" rm -f /usr/sbin/policy-rc.d' EXIT
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
