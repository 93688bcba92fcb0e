// The volume at a start where libblkid is not built (Windows): our own
// decoders alone, so FAT, exFAT, NTFS and ext are named as everywhere, and
// any other kind stays unnamed.
#include "structures/volumes/file_system.h"
#include "structures/volumes/volume.h"

FileSystemInfo identifyVolume(const SectorSource& source, std::uint64_t startLba,
                              std::uint64_t /*sectors*/) {
    return detectFileSystem(source, startLba);
}
