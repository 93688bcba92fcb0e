/*
 * Turns a distance in a volume's own units into a drive sector, with nothing where a step would
 * wrap or leave a remainder: 2 units of 1024 bytes from sector 100 give 104 at 512 bytes a sector.
 */
#include "structures/model/volume_position.h"

std::optional<std::uint64_t> driveSectorAt(std::uint64_t volumeStart, std::uint64_t units,
                                           std::uint64_t unitBytes, std::uint32_t driveSectorSize) {
    if (driveSectorSize == 0 || unitBytes == 0) return std::nullopt;
    if (units > UINT64_MAX / unitBytes) return std::nullopt;
    const std::uint64_t bytes = units * unitBytes;
    if (bytes % driveSectorSize != 0) return std::nullopt;
    const std::uint64_t sectors = bytes / driveSectorSize;
    if (sectors > UINT64_MAX - volumeStart) return std::nullopt;
    return volumeStart + sectors;
}
