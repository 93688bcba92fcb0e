// Sequential track reads (63 × 512 = 32256 bytes, as the scan reads) through
// the container media against the same image read through its own library in
// aligned 64 KiB chunks, the library's best case; and, to show what the
// chunk cache buys, the library asked for the tracks directly. Each side
// opens the image afresh every round and reads the same whole tracks; the
// median of the rounds is reported.
//
// usage: image_read_bench [--rounds N] IMAGE...

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/direct_image.h"
#include "platform/media/image_format.h"
#include "platform/media/open_container.h"

namespace {

constexpr std::size_t kTrackBytes = 63 * 512;
constexpr std::size_t kChunkBytes = 64 * 1024;

using Clock = std::chrono::steady_clock;
// Seconds to read [0, bytes) sequentially in blocks of blockBytes; negative
// when a read fails.
double timeReads(const ReadFunction& read, std::uint64_t bytes, std::size_t blockBytes) {
    std::vector<std::uint8_t> buffer(blockBytes);
    std::uint64_t sum = 0;  // keeps the reads from being thought useless
    const auto start = Clock::now();
    for (std::uint64_t offset = 0; offset < bytes; offset += blockBytes) {
        const std::size_t length = std::min<std::uint64_t>(blockBytes, bytes - offset);
        if (!read(offset, buffer.data(), length)) return -1;
        sum += buffer[length - 1];
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return sum == UINT64_MAX ? 0 : seconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The image's folder and file name: "qcow2-zlib/disk.qcow2".
std::string shortName(const std::string& path) {
    const std::filesystem::path image(path);
    return (image.parent_path().filename() / image.filename()).string();
}

// Benchmarks one image; false when it cannot be opened or read.
bool benchImage(const std::string& path, int rounds) {
    const auto format = detectImageFile(path);
    if (!format) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), format.reason().c_str());
        return false;
    }
    std::uint64_t trackedBytes = 0;
    std::uint64_t diskBytes = 0;
    std::vector<double> medium;
    std::vector<double> library;
    std::vector<double> libraryTracks;
    for (int round = 0; round < rounds; ++round) {
        {
            auto container = openContainer(*format, path);
            if (!container) {
                std::fprintf(stderr, "%s: %s\n", path.c_str(), container.reason().c_str());
                return false;
            }
            const std::unique_ptr<Medium> opened = std::move(container).value();
            // Whole tracks only, as the scan reads them.
            diskBytes = opened->sizeBytes();
            trackedBytes = diskBytes / kTrackBytes * kTrackBytes;
            medium.push_back(timeReads(
                [&](std::uint64_t offset, std::uint8_t* buffer, std::size_t length) {
                    return opened->readAt(offset, buffer, length).ok();
                },
                trackedBytes, kTrackBytes));
        }
        for (const std::size_t block : {kChunkBytes, kTrackBytes}) {
            DirectImage direct = openDirect(*format, path);
            if (!direct.read) {
                std::fprintf(stderr, "%s: its library cannot open it\n", path.c_str());
                return false;
            }
            // The same bytes, rounded up to whole 64 KiB chunks where the disk has them.
            const std::uint64_t bytes = block == kChunkBytes
                                            ? std::min(diskBytes, (trackedBytes + kChunkBytes - 1) /
                                                                      kChunkBytes * kChunkBytes)
                                            : trackedBytes;
            (block == kChunkBytes ? library : libraryTracks)
                .push_back(timeReads(direct.read, bytes, block));
            direct.close();
        }
        if (medium.back() < 0 || library.back() < 0 || libraryTracks.back() < 0) {
            std::fprintf(stderr, "%s: a read failed\n", path.c_str());
            return false;
        }
    }
    const double mb = static_cast<double>(trackedBytes) / 1e6;
    const double mediumRate = mb / median(medium);
    const double libraryRate = mb / median(library);
    const double tracksRate = mb / median(libraryTracks);
    std::printf("%-28s %-6s %9.0f %9.0f %9.0f %8.2f %8.2f\n", shortName(path).c_str(),
                std::string(imageFormatName(*format)).c_str(), mediumRate, libraryRate, tracksRate,
                mediumRate / libraryRate, tracksRate / libraryRate);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    std::vector<std::string> images;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            images.emplace_back(argv[i]);
        }
    }
    if (images.empty()) {
        std::fprintf(stderr, "usage: %s [--rounds N] IMAGE...\n", argv[0]);
        return 2;
    }
    std::printf("%-28s %-6s %9s %9s %9s %8s %8s\n", "image", "format", "medium", "lib 64K",
                "lib track", "medium/", "track/");
    std::printf("%-28s %-6s %9s %9s %9s %8s %8s\n", "", "", "MB/s", "MB/s", "MB/s", "lib 64K",
                "lib 64K");
    bool ok = true;
    for (const std::string& image : images) ok = benchImage(image, rounds) && ok;
    return ok ? 0 : 1;
}
