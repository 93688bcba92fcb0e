/*
 * Serves reads of a disk held in an image library, turning each request into few, well-placed
 * library calls. readAt checks the range, sends it to readShort or readLong by its length, then
 * asks checkIntact about the bytes delivered. Both paths share one kept buffer, filled by
 * copyThroughKept: with a chunk on the short path, with a single grain on the long one. salvageAt
 * goes back through readAt piece by piece to recover what it can.
 */
#include "platform/media/chunked_medium.h"

#include <algorithm>
#include <cstring>

std::size_t ChunkedMedium::chunkBytesFor(std::size_t grainBytes) {
    if (grainBytes == 0) return kMinimumChunkBytes;
    if (grainBytes >= kMinimumChunkBytes) return grainBytes;
    // Rounds up to whole grains, so that a chunk never ends inside one: 96 KiB grains give three
    // of them, 288 KiB, while 64 KiB grains give exactly 256 KiB.
    return (kMinimumChunkBytes + grainBytes - 1) / grainBytes * grainBytes;
}

ChunkedMedium::ChunkedMedium(ImageFormat format, std::uint64_t sizeBytes,
                             std::uint32_t bytesPerSector, std::size_t grainBytes)
    : format_(format),
      sizeBytes_(sizeBytes),
      bytesPerSector_(bytesPerSector),
      grainBytes_(grainBytes),
      chunkBytes_(chunkBytesFor(grainBytes)) {}

namespace {

// A failed read names its range, then why.
Failure<> readFailure(std::uint64_t offset, std::size_t length, const std::string& why) {
    return {"cannot read " + std::to_string(length) + " bytes at offset " + std::to_string(offset) +
            ": " + why};
}

}  // namespace

Result<void> ChunkedMedium::readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) {
    // Subtracting from the size, once offset is known to lie within it, avoids offset + length,
    // which could wrap. An empty read at the very end passes, and needs no buffer.
    if (offset > sizeBytes_ || length > sizeBytes_ - offset) {
        return readFailure(offset, length,
                           "past the end of the disk (" + std::to_string(sizeBytes_) + " bytes)");
    }
    if (length == 0) return {};
    if (buffer == nullptr) return readFailure(offset, length, "no buffer");

    Result<void> read = length >= chunkBytes_ ? readLong(offset, buffer, length)
                                              : readShort(offset, buffer, length);
    // Asked after a read served from the kept buffer too, because the library may have put filler
    // bytes there.
    if (read) read = checkIntact(offset, length);
    if (!read) return readFailure(offset, length, read.reason());
    return {};
}

Result<void> ChunkedMedium::copyThroughKept(std::uint64_t position, std::uint8_t* out,
                                            std::size_t length, std::uint64_t start,
                                            std::size_t size) {
    const bool holds =
        keptValid_ && position >= keptOffset_ && position + length <= keptOffset_ + kept_.size();
    if (!holds) {
        // Dropped before the read, since a failed one may leave the buffer partly overwritten; the
        // next request then reads afresh.
        keptValid_ = false;
        kept_.resize(size);
        if (Result<void> read = readFromLibrary(start, kept_.data(), size); !read) return read;
        keptOffset_ = start;
        keptValid_ = true;
    }
    std::memcpy(out, kept_.data() + (position - keptOffset_), length);
    return {};
}

Result<void> ChunkedMedium::readShort(std::uint64_t offset, std::uint8_t* buffer,
                                      std::size_t length) {
    for (std::size_t done = 0; done < length;) {
        const std::uint64_t position = offset + done;
        const std::uint64_t chunkStart = position / chunkBytes_ * chunkBytes_;
        // The disk's last chunk may be short: on a 600 KiB disk with 256 KiB chunks, the one at
        // 512 KiB has 88 KiB.
        const auto chunkSize =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunkBytes_, sizeBytes_ - chunkStart));
        const std::size_t take =
            std::min(length - done, chunkSize - static_cast<std::size_t>(position - chunkStart));
        if (Result<void> copied =
                copyThroughKept(position, buffer + done, take, chunkStart, chunkSize);
            !copied) {
            return copied;
        }
        done += take;
    }
    return {};
}

Result<void> ChunkedMedium::readLong(std::uint64_t offset, std::uint8_t* buffer,
                                     std::size_t length) {
    // No grain: the library reads any range at the cost of its bytes.
    if (grainBytes_ == 0) return readFromLibrary(offset, buffer, length);
    // The whole grains in one call; the part grains at either end through the
    // kept grain, which the next read of a scan begins in.
    const std::uint64_t end = offset + length;
    // With 64 KiB grains, 300 KiB at 100 KiB gives first 128 KiB and last 384 KiB: 28 KiB come
    // from the grain at 64 KiB, 256 KiB in one call, and 16 KiB from the grain at 384 KiB. The
    // request spans at least a grain, so first never passes its end.
    const std::uint64_t first = (offset + grainBytes_ - 1) / grainBytes_ * grainBytes_;
    const std::uint64_t last = std::max(first, end / grainBytes_ * grainBytes_);
    const auto grainAt = [this](std::uint64_t start) {
        return static_cast<std::size_t>(std::min<std::uint64_t>(grainBytes_, sizeBytes_ - start));
    };
    if (first > offset) {
        Result<void> head =
            copyThroughKept(offset, buffer, first - offset, first - grainBytes_, grainBytes_);
        if (!head) return head;
    }
    if (last > first) {
        Result<void> whole = readFromLibrary(first, buffer + (first - offset), last - first);
        if (!whole) return whole;
    }
    if (end == last) return {};
    return copyThroughKept(last, buffer + (last - offset), end - last, last, grainAt(last));
}

std::vector<UnreadableRun> ChunkedMedium::salvageAt(std::uint64_t offset, std::uint8_t* buffer,
                                                    std::size_t length, const std::string& reason) {
    if (offset > sizeBytes_ || length > sizeBytes_ - offset || buffer == nullptr) {
        return Medium::salvageAt(offset, buffer, length, reason);
    }
    std::vector<UnreadableRun> runs;
    const std::uint64_t end = offset + length;
    for (std::uint64_t position = offset; position < end;) {
        // Pieces end on chunk boundaries: with 256 KiB chunks, 400 KiB at 200 KiB is read as 56,
        // 256 and 88 KiB, so one failure costs at most a chunk.
        const std::uint64_t next = std::min(end, (position / chunkBytes_ + 1) * chunkBytes_);
        const auto piece = static_cast<std::size_t>(next - position);
        if (Result<void> read = readAt(position, buffer + (position - offset), piece); !read) {
            appendRun(runs, {position, piece, read.reason()});
        }
        position = next;
    }
    return runs;
}

Result<void> ChunkedMedium::checkIntact(std::uint64_t, std::size_t) {
    return {};
}
