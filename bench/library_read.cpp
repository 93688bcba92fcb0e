// The library's side of the scan benchmark (bench/images_vs_library.sh): the
// bytes `sectorview-cli scan IMAGE` reads, the disk's whole cylinders, read
// through the container's own library alone in aligned 1 MiB chunks (the last
// one cut at their end), each sector's bytes 510 and 511 tested for 55 AA as
// bench/pread_scanner.cpp tests them, as one whole process like the scan.
// Prints the bytes read and the sectors found; exits 1 when the image cannot
// be opened or a read fails.
//
// usage: library_read IMAGE

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/direct_image.h"
#include "platform/firmware_geometry.h"
#include "platform/media/image_format.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s IMAGE [CHUNK_BYTES]\n", argv[0]);
        return 2;
    }
    // A mebibyte unless told: what the scan asks its medium for at once.
    const std::size_t chunkBytes = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 1024 * 1024;
    if (chunkBytes == 0) {
        std::fprintf(stderr, "%s: CHUNK_BYTES must be a positive number\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const auto format = detectImageFile(path);
    if (!format || *format == ImageFormat::Raw) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(),
                     format ? "a raw image, no container" : format.reason().c_str());
        return 1;
    }
    DirectImage image = openDirect(*format, path);
    if (!image.read) {
        std::fprintf(stderr, "%s: its library cannot open it\n", path.c_str());
        return 1;
    }
    // The benchmark's images have 512-byte sectors.
    const DiskGeometry geometry = firmwareGeometry(image.sizeBytes, 512);
    const std::uint64_t bytes = std::uint64_t{512} * geometry.SectorsPerTrack *
                                geometry.TracksPerCylinder *
                                static_cast<std::uint64_t>(geometry.Cylinders);

    std::vector<std::uint8_t> chunk(chunkBytes);
    std::uint64_t hits = 0;
    for (std::uint64_t offset = 0; offset < bytes; offset += chunkBytes) {
        const std::size_t length = std::min<std::uint64_t>(chunkBytes, bytes - offset);
        if (!image.read(offset, chunk.data(), length)) {
            std::fprintf(stderr, "%s: cannot read %zu bytes at %llu\n", path.c_str(), length,
                         static_cast<unsigned long long>(offset));
            image.close();
            return 1;
        }
        // The scan's work on what it read, as the limit scanner does it.
        for (std::size_t at = 510; at + 1 < length; at += 512) {
            hits += chunk[at] == 0x55 && chunk[at + 1] == 0xAA;
        }
    }
    image.close();
    std::printf("%llu bytes (%llu sectors ending 55 AA)\n", static_cast<unsigned long long>(bytes),
                static_cast<unsigned long long>(hits));
    return 0;
}
