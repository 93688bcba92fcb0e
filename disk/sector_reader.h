#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disk/drive_state.h"
#include "platform/device_api.h"

// Sectors a read could not read, first to last, and why.
struct UnreadableSectors {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::string reason;
    friend bool operator==(const UnreadableSectors&, const UnreadableSectors&) = default;
};

// Reads runs of sectors of the selected drive (DevicePath and BytesPerSector
// of a DriveState, read at each call). Every call opens the device for
// reading, positions, reads and closes it again: no handle outlives a call.
// The one thing the reader keeps is why its last failed read failed
// (lastFailure), beside the 0/1 answer as Win32 keeps a last error beside its
// own, so the reads keep the given shape. Being kept, it is the reader's
// thread's alone: a read on another thread makes a reader of its own over the
// same device (device()).
class SectorReader {
public:
    SectorReader(DeviceApi& device, const DriveState& state) : device_(device), state_(state) {}

    // Reads count sectors from absolute sector lba into buffer, which must hold
    // count × BytesPerSector bytes (a 32-bit product). The byte offset is
    // lba × BytesPerSector in 64 bits. Returns 1 on success, 0 when the device
    // cannot be opened, the read fails or delivers fewer bytes than asked for,
    // or the offset lies beyond 2^64 − 1 (no disk reaches it); the buffer is
    // then not to be used.
    [[nodiscard]] int ReadSectors(std::uint64_t lba, std::uint32_t count,
                                  std::uint8_t* buffer) const;

    // Reads as ReadSectors does. When it fails and the device can tell which
    // sectors failed, every other sector of buffer holds what the disk holds
    // and unreadable names the failed ones, in order; when the device cannot
    // tell (it is gone, or cannot be opened), unreadable is left empty and no
    // byte of buffer counts.
    [[nodiscard]] int ReadSectorsSalvaging(std::uint64_t lba, std::uint32_t count,
                                           std::uint8_t* buffer,
                                           std::vector<UnreadableSectors>& unreadable) const;

    // Why the last read that failed did, as the device said; "" when it
    // could not tell. A read that succeeds leaves it as it was.
    [[nodiscard]] const std::string& lastFailure() const { return lastFailure_; }

    // The device read, for a reader of the same device on another thread.
    [[nodiscard]] DeviceApi& device() const { return device_; }

    // How many bytes the device reads best at once; 0 for no preference.
    [[nodiscard]] std::uint32_t preferredReadBytes() const { return device_.preferredReadBytes(); }

private:
    int read(std::uint64_t lba, std::uint32_t count, std::uint8_t* buffer,
             std::vector<UnreadableSectors>* unreadable) const;
    int fail(std::string why) const;

    DeviceApi& device_;
    const DriveState& state_;
    mutable std::string lastFailure_;
};
