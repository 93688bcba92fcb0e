#pragma once

#include <cstdint>
#include <optional>

#include "platform/device_api.h"

// What a drive read from a file (a raw image, the disk inside a container)
// answers to the geometry, length and media-types requests, since no device
// stands behind it to ask: geometry is the firmware's for its size
// (firmware_geometry.h), the media types one fixed-disk entry of that
// geometry, and the length sizeBytes.
//
// Writes the reply to controlCode into out and gives the bytes written;
// nothing, with out untouched, for any other request or when outSize is too
// small for the reply.
[[nodiscard]] std::optional<std::uint32_t> writeImageControlReply(std::uint32_t controlCode,
                                                                  const DiskGeometry& geometry,
                                                                  std::uint64_t sizeBytes,
                                                                  void* out, std::uint32_t outSize);
