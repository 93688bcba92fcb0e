/*
 * Turns the raw bytes of a disk's device-control replies into geometry, length, identity and
 * sector sizes, without calling a device. The readers copy the reply's start into a fixed layout
 * through one length-checking helper, and a reply too short for the fields they need gives nothing
 * or empty strings. A last step picks the sector sizes from two of those results, so both replies
 * are read before it.
 */
#include "platform/disk_control_replies.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

template <typename Layout>
std::optional<Layout> layoutAtStart(ReplyBytes reply, std::size_t needed = sizeof(Layout)) {
    if (reply.size() < needed) return std::nullopt;
    Layout layout{};
    // A reply longer than needed but shorter than the layout leaves the remaining fields zero;
    // memcpy also asks no alignment of the bytes.
    std::memcpy(&layout, reply.data(), std::min(reply.size(), sizeof(Layout)));
    return layout;
}

// The NUL-ended text at offset of the reply, blanks trimmed; "" where there
// is none (an offset of 0) or it starts past the reply's end.
std::string textAt(ReplyBytes reply, std::uint32_t offset) {
    if (offset == 0 || offset >= reply.size()) return {};
    std::string text;
    // The reply's end stops the text too, since a drive may leave out the NUL.
    for (std::size_t at = offset; at < reply.size() && reply[at] != 0; ++at) {
        text += static_cast<char>(reply[at]);
    }
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::optional<DiskGeometry> readDriveGeometryReply(ReplyBytes reply) {
    return layoutAtStart<DiskGeometry>(reply);
}

std::optional<std::uint64_t> readLengthReply(ReplyBytes reply) {
    const auto length = layoutAtStart<LengthInformation>(reply);
    // Checked before the cast, which would turn -1 into 2^64 - 1.
    if (!length || length->Length < 0) return std::nullopt;
    return static_cast<std::uint64_t>(length->Length);
}

DriveIdentity readDeviceDescriptorReply(ReplyBytes reply) {
    // The offsets end with the serial number's; the rest is optional.
    constexpr std::size_t offsetsEnd = offsetof(StorageDeviceDescriptor, SerialNumberOffset) + 4;
    const auto descriptor = layoutAtStart<StorageDeviceDescriptor>(reply, offsetsEnd);
    if (!descriptor) return {};
    // Bytes past the size the descriptor gives itself are none of its own.
    if (descriptor->Size >= offsetsEnd && descriptor->Size < reply.size()) {
        reply = reply.first(descriptor->Size);
    }
    return {textAt(reply, descriptor->ProductIdOffset),
            textAt(reply, descriptor->SerialNumberOffset)};
}

std::optional<SectorSizes> readAccessAlignmentReply(ReplyBytes reply) {
    constexpr std::size_t sizesEnd =
        offsetof(StorageAccessAlignmentDescriptor, BytesPerPhysicalSector) + 4;
    // 24 of the 28 bytes are enough, as the last field is not used.
    const auto alignment = layoutAtStart<StorageAccessAlignmentDescriptor>(reply, sizesEnd);
    if (!alignment || alignment->BytesPerLogicalSector == 0) return std::nullopt;
    const std::uint32_t logical = alignment->BytesPerLogicalSector;
    const std::uint32_t physical = alignment->BytesPerPhysicalSector;
    return SectorSizes{logical, physical == 0 ? logical : physical};
}

SectorSizes sectorSizesOf(const std::optional<SectorSizes>& alignment,
                          const std::optional<DiskGeometry>& geometry) {
    if (alignment) return *alignment;
    if (geometry && geometry->BytesPerSector != 0) {
        return {geometry->BytesPerSector, geometry->BytesPerSector};
    }
    return {};
}
