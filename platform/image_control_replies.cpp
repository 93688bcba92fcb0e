/*
 * Answers three disk control requests from a geometry and a byte count alone. The reply's size is
 * looked up first, which turns away other codes and short buffers before a byte is written; then
 * the matching structure is copied out.
 */
#include "platform/image_control_replies.h"

#include <cstring>

namespace {

std::optional<std::uint32_t> replySizeOf(std::uint32_t controlCode) {
    if (controlCode == kIoctlDiskGetDriveGeometry) return sizeof(DiskGeometry);
    if (controlCode == kIoctlStorageGetMediaTypesEx) {
        // Counted from the start of the buffer to the end of the one entry, which sits at a fixed
        // offset behind the header.
        return kMediaTypesEntryOffset + sizeof(DiskMediaInfo);
    }
    if (controlCode == kIoctlDiskGetLengthInfo) return sizeof(LengthInformation);
    return std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> writeImageControlReply(std::uint32_t controlCode,
                                                    const DiskGeometry& geometry,
                                                    std::uint64_t sizeBytes, void* out,
                                                    std::uint32_t outSize) {
    const auto replySize = replySizeOf(controlCode);
    if (!replySize || outSize < *replySize) return std::nullopt;

    auto* bytes = static_cast<std::uint8_t*>(out);
    if (controlCode == kIoctlDiskGetDriveGeometry) {
        std::memcpy(bytes, &geometry, sizeof geometry);
    } else if (controlCode == kIoctlDiskGetLengthInfo) {
        const LengthInformation length{static_cast<std::int64_t>(sizeBytes)};
        std::memcpy(bytes, &length, sizeof length);
    } else {
        // Only the media-types code is left here, since replySizeOf gave no size for others; a
        // code added there needs its own branch, or it gets this reply.
        const MediaTypesHeader header{kFileDeviceDisk, 1};
        DiskMediaInfo entry;
        entry.Cylinders = geometry.Cylinders;
        entry.MediaType = geometry.MediaType;
        entry.TracksPerCylinder = geometry.TracksPerCylinder;
        entry.SectorsPerTrack = geometry.SectorsPerTrack;
        entry.BytesPerSector = geometry.BytesPerSector;
        entry.NumberMediaSides = 1;
        std::memcpy(bytes, &header, sizeof header);
        std::memcpy(bytes + kMediaTypesEntryOffset, &entry, sizeof entry);
    }
    return replySize;
}
