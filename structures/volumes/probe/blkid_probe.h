#pragma once

#include <cstdint>

#include "structures/model/file_system_info.h"
#include "structures/model/sector_source.h"

// What libblkid's superblock probers name in the volume of `sectors` sectors
// from startLba: its type, label, UUID, version and usage, as `blkid -p`
// says them. libblkid reads a descriptor, never our drive: the volume's head
// (2 MiB) and tail (1 MiB), which hold every signature its probers look for
// (ISO 9660 at 32 KiB, btrfs at 64 KiB, VMFS past 1 MiB, md 0.90 and 1.0 near
// the end), are read through source into a sparse memory file of the
// volume's size, where the rest reads as zeros. A region that cannot be read
// is named in problem, and libblkid sees zeros there; two signatures at once
// (libblkid's ambivalent result) name nothing and say so. A volume running
// past the drive's end is probed up to the end.
[[nodiscard]] FileSystemInfo probeWithBlkid(const SectorSource& source, std::uint64_t startLba,
                                            std::uint64_t sectors);
