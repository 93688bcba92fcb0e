/*
 * Falls back to libblkid only when our own detection leaves kind empty; anything else that first
 * answer held is then dropped.
 */
#include "structures/volumes/volume.h"

#include "structures/volumes/file_system.h"
#include "structures/volumes/probe/blkid_probe.h"

FileSystemInfo identifyVolume(const SectorSource& source, std::uint64_t startLba,
                              std::uint64_t sectors) {
    FileSystemInfo own = detectFileSystem(source, startLba);
    if (!own.kind.empty()) return own;
    return probeWithBlkid(source, startLba, sectors);
}
