#pragma once

#include <cstdint>
#include <vector>

#include "platform/result/result.h"

// Why a read of a SectorSource failed.
enum class ReadFailure {
    Device,          // the device failed it; the reason is what the device said
    DeviceSilent,    // the device failed it without saying why
    PastEnd,         // a sector asked for lies past the drive's end
    TooManySectors,  // more sectors than one read can take
    Stopped,         // the work that asked is no longer wanted
};

// The sectors of one drive, as the decoders see them. A decoder that must look
// at another sector (the backup boot sector, the next EBR, the GPT entry
// array) asks through this; it never touches a device itself, so tests hand
// in bytes and the programs hand in the drive.
class SectorSource {
public:
    virtual ~SectorSource() = default;

    // The drive's logical sector size in bytes.
    [[nodiscard]] virtual std::uint32_t sectorSize() const = 0;
    // Every sector of the drive, those after the last whole cylinder included.
    [[nodiscard]] virtual std::uint64_t sectorCount() const = 0;
    // Reads count sectors from lba into out (resized to count × sectorSize).
    // A failure when any of them cannot be read or lies past the end.
    [[nodiscard]] virtual Result<void, ReadFailure> read(std::uint64_t lba, std::uint32_t count,
                                                         std::vector<std::uint8_t>& out) const = 0;
};
