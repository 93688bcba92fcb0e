#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/image_format.h"
#include "platform/media/medium.h"

// A Medium over an image library that reads best at its own grain. The
// library is asked only for whole aligned chunks (the last one cut at the end
// of the disk), and the chunk read last is kept, so a run of reads inside one
// chunk, or straddling two, costs each chunk one library read: libqcow, for
// one, inflates a compressed cluster again for every read that touches it. A
// request of a chunk or more (a scan's) goes to the library in one call for
// its whole grains, straight into the caller's buffer; the part grains at its
// ends pass through the kept grain, where the scan's next request begins. A
// library with no grain (a flat or fixed file) reads such a request as it is.
class ChunkedMedium : public Medium {
public:
    // The chunk size used for a library whose own unit is grainBytes (an EWF
    // chunk, a QCOW2 cluster; 0 when unknown): kMinimumChunkBytes rounded up to
    // a whole number of grains, or the grain where it is larger. 256 KiB asks
    // the library a quarter as often as 64 KiB would, each call costing file
    // system calls and locking inside it, and stays in the processor's cache.
    static constexpr std::size_t kMinimumChunkBytes = 256 * 1024;
    [[nodiscard]] static std::size_t chunkBytesFor(std::size_t grainBytes);

    [[nodiscard]] std::uint64_t sizeBytes() const override { return sizeBytes_; }
    [[nodiscard]] std::uint32_t bytesPerSector() const override { return bytesPerSector_; }
    [[nodiscard]] std::string_view formatName() const override { return imageFormatName(format_); }
    [[nodiscard]] Result<void> readAt(std::uint64_t offset, std::uint8_t* buffer,
                                      std::size_t length) override;
    // Chunk by chunk: each chunk the library fails names itself, with the
    // library's reason; the others are read.
    [[nodiscard]] std::vector<UnreadableRun> salvageAt(std::uint64_t offset, std::uint8_t* buffer,
                                                       std::size_t length,
                                                       const std::string& reason) override;

    [[nodiscard]] std::size_t chunkBytes() const { return chunkBytes_; }

protected:
    ChunkedMedium(ImageFormat format, std::uint64_t sizeBytes, std::uint32_t bytesPerSector,
                  std::size_t grainBytes);

    // Reads exactly length bytes at offset from the library; the range lies
    // inside the disk. Refused with one line when it cannot.
    [[nodiscard]] virtual Result<void> readFromLibrary(std::uint64_t offset, std::uint8_t* buffer,
                                                       std::size_t length) = 0;
    // Refused, saying why in one line, when any byte of [offset, offset +
    // length), read from the library just now, is known to be damaged: a
    // library may answer a damaged part with filler bytes instead of failing.
    // Asked for the range each read was asked for, so only reads that touch
    // the damage fail, not every read of its chunk. Intact by default.
    [[nodiscard]] virtual Result<void> checkIntact(std::uint64_t offset, std::size_t length);

private:
    // A request shorter than a chunk, through the kept chunk, or two.
    Result<void> readShort(std::uint64_t offset, std::uint8_t* buffer, std::size_t length);
    // A request of a chunk or more, as the class comment says.
    Result<void> readLong(std::uint64_t offset, std::uint8_t* buffer, std::size_t length);
    // Copies length bytes at position from the kept bytes, having first read
    // the library's [start, start + size) into them unless they hold the bytes.
    Result<void> copyThroughKept(std::uint64_t position, std::uint8_t* out, std::size_t length,
                                 std::uint64_t start, std::size_t size);

    ImageFormat format_;
    std::uint64_t sizeBytes_;
    std::uint32_t bytesPerSector_;
    std::size_t grainBytes_;  // 0: none known
    std::size_t chunkBytes_;
    std::vector<std::uint8_t> kept_;  // the chunk or grain read last through it
    std::uint64_t keptOffset_ = 0;
    bool keptValid_ = false;
};
