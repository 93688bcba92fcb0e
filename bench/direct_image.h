#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/media/image_format.h"

// An image container opened by its own library alone (libewf, libqcow,
// libvmdk, libvhdi), read-only, as a program without SectorView's media
// would read it: the other side of the image benchmarks.

// Reads length bytes at offset; false on a failure.
using ReadFunction = std::function<bool(std::uint64_t, std::uint8_t*, std::size_t)>;

// An open image: read is empty when the library could not open it; close
// releases it.
struct DirectImage {
    ReadFunction read;
    std::function<void()> close;
    std::uint64_t sizeBytes = 0;  // the disk inside, as the library reports it
};

// Opens the container at path through its format's library; Raw is no
// container and gives an empty DirectImage.
[[nodiscard]] DirectImage openDirect(ImageFormat format, const std::string& path);
