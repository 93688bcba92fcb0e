#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/device_api.h"
#include "platform/disk_control_replies.h"

// The bytes a disk replies to the device-control requests, laid out as the
// system lays them out, for the tests to feed the readers.
namespace reply_bytes {

using Bytes = std::vector<std::uint8_t>;

template <typename Layout>
Bytes bytesOf(const Layout& layout) {
    Bytes bytes(sizeof layout);
    std::memcpy(bytes.data(), &layout, sizeof layout);
    return bytes;
}

inline Bytes geometry(std::int64_t cylinders, std::uint32_t heads, std::uint32_t sectors,
                      std::uint32_t bytesPerSector) {
    return bytesOf(DiskGeometry{cylinders, 12, heads, sectors, bytesPerSector});
}

inline Bytes length(std::int64_t bytes) {
    return bytesOf(LengthInformation{bytes});
}

inline Bytes alignment(std::uint32_t logical, std::uint32_t physical) {
    StorageAccessAlignmentDescriptor descriptor;
    descriptor.Version = descriptor.Size = sizeof descriptor;
    descriptor.BytesPerLogicalSector = logical;
    descriptor.BytesPerPhysicalSector = physical;
    return bytesOf(descriptor);
}

// A device descriptor with the strings after it, each NUL-ended; an empty
// string gets offset 0.
inline Bytes descriptor(const std::string& vendor, const std::string& product,
                        const std::string& serial) {
    StorageDeviceDescriptor head;
    head.Version = sizeof head;
    Bytes strings;
    const auto place = [&](const std::string& text) -> std::uint32_t {
        if (text.empty()) return 0;
        const auto offset = static_cast<std::uint32_t>(sizeof head + strings.size());
        strings.insert(strings.end(), text.begin(), text.end());
        strings.push_back(0);
        return offset;
    };
    head.VendorIdOffset = place(vendor);
    head.ProductIdOffset = place(product);
    head.SerialNumberOffset = place(serial);
    head.Size = static_cast<std::uint32_t>(sizeof head + strings.size());
    Bytes bytes(head.Size);
    std::memcpy(bytes.data(), &head, sizeof head);
    std::copy(strings.begin(), strings.end(), bytes.begin() + sizeof head);
    return bytes;
}

}  // namespace reply_bytes
