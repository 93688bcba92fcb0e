#include "platform/media/chunked_medium.h"

#include <algorithm>
#include <cstring>

std::size_t ChunkedMedium::chunkBytesFor(std::size_t grainBytes) {
    if (grainBytes == 0) return kMinimumChunkBytes;
    if (grainBytes >= kMinimumChunkBytes) return grainBytes;
    return (kMinimumChunkBytes + grainBytes - 1) / grainBytes * grainBytes;
}

ChunkedMedium::ChunkedMedium(ImageFormat format, std::uint64_t sizeBytes,
                             std::uint32_t bytesPerSector, std::size_t grainBytes)
    : format_(format),
      sizeBytes_(sizeBytes),
      bytesPerSector_(bytesPerSector),
      chunkBytes_(chunkBytesFor(grainBytes)) {}

bool ChunkedMedium::fail(std::uint64_t offset, std::size_t length, const std::string& why) {
    error_ = "cannot read " + std::to_string(length) + " bytes at offset " +
             std::to_string(offset) + ": " + why;
    return false;
}

bool ChunkedMedium::readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) {
    if (offset > sizeBytes_ || length > sizeBytes_ - offset) {
        return fail(offset, length,
                    "past the end of the disk (" + std::to_string(sizeBytes_) + " bytes)");
    }
    if (length == 0) return true;
    if (buffer == nullptr) return fail(offset, length, "no buffer");

    std::uint64_t position = offset;
    std::size_t done = 0;
    while (done < length) {
        const std::size_t remaining = length - done;
        const std::uint64_t chunkStart = position / chunkBytes_ * chunkBytes_;
        const std::size_t inChunk = static_cast<std::size_t>(position - chunkStart);

        if (inChunk == 0 && remaining >= chunkBytes_) {
            // Whole chunks straight into the caller's buffer.
            const std::size_t whole = remaining / chunkBytes_ * chunkBytes_;
            std::string why;
            if (!readFromLibrary(position, buffer + done, whole, why)) {
                return fail(offset, length, why);
            }
            position += whole;
            done += whole;
            continue;
        }

        if (!chunkValid_ || chunkOffset_ != chunkStart) {
            chunkValid_ = false;
            chunk_.resize(static_cast<std::size_t>(
                std::min<std::uint64_t>(chunkBytes_, sizeBytes_ - chunkStart)));
            std::string why;
            if (!readFromLibrary(chunkStart, chunk_.data(), chunk_.size(), why)) {
                return fail(offset, length, why);
            }
            chunkOffset_ = chunkStart;
            chunkValid_ = true;
        }
        const std::size_t take = std::min(remaining, chunk_.size() - inChunk);
        std::memcpy(buffer + done, chunk_.data() + inChunk, take);
        position += take;
        done += take;
    }
    std::string why;
    if (damaged(offset, length, why)) return fail(offset, length, why);
    return true;
}

std::vector<UnreadableRun> ChunkedMedium::salvageAt(std::uint64_t offset, std::uint8_t* buffer,
                                                    std::size_t length) {
    if (offset > sizeBytes_ || length > sizeBytes_ - offset || buffer == nullptr) {
        return Medium::salvageAt(offset, buffer, length);
    }
    std::vector<UnreadableRun> runs;
    const std::uint64_t end = offset + length;
    for (std::uint64_t position = offset; position < end;) {
        const std::uint64_t next = std::min(end, (position / chunkBytes_ + 1) * chunkBytes_);
        const auto piece = static_cast<std::size_t>(next - position);
        if (!readAt(position, buffer + (position - offset), piece)) {
            appendRun(runs, {position, piece, error_});
        }
        position = next;
    }
    return runs;
}

bool ChunkedMedium::damaged(std::uint64_t, std::size_t, std::string&) {
    return false;
}
