#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/unreadable_run.h"
#include "platform/result/result.h"

// What a drive reads from: a block device, a raw image file, or the disk held
// inside an image container. Read-only by construction: nothing here can write.
//
// Contract: sizeBytes() and bytesPerSector() are fixed for the life of the
// medium. readAt() fills all of buffer[0, length) and succeeds, or fails (a
// range reaching past sizeBytes(), an unreadable or corrupt part of the
// container) saying why in one line; buffer is then unspecified, until
// salvageAt reads what can be read of it. A read of length 0 at or below
// sizeBytes() succeeds. A medium is used by one thread at a time.
// The declarations keep their agreed shape, each with its comment beside it.
// clang-format off
class Medium {
public:
    virtual ~Medium() = default;
    [[nodiscard]] virtual std::uint64_t sizeBytes() const = 0;      // bytes of the disk (not of its container)
    [[nodiscard]] virtual std::uint32_t bytesPerSector() const = 0; // the image's own where it records one, else 512
    [[nodiscard]] virtual std::string_view formatName() const = 0;  // "raw", "ewf", "qcow2", "vmdk", "vhd", "vhdx"
    // Reads length bytes at offset; a success only when every byte was read, else why not.
    [[nodiscard]] virtual Result<void> readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) = 0;
    // After readAt failed for reason: reads the range again as finely as the medium can tell good
    // bytes from bad, fills buffer wherever it can and returns the unreadable runs (disk offsets),
    // in order; none when all of it was read this time. By default the whole range, for reason.
    [[nodiscard]] virtual std::vector<UnreadableRun> salvageAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length,
                                                               const std::string& reason) {
        static_cast<void>(buffer);
        return {{offset, length, reason}};
    }
};
// clang-format on
