#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/media/medium.h"
#include "platform/result/result.h"

// Reads length bytes at offset as a drive reads them: the whole range at
// once, and where that fails, again as finely as the medium tells good bytes
// from bad, so that a failure in one sector fails none of its neighbours (and
// one that was the cache's alone fails nothing). A success when every byte
// was read, the first time or the second. Otherwise the failure, and in
// unreadable the runs that could not be read, counted from offset; every
// other byte of buffer holds what the medium holds.
[[nodiscard]] inline Result<void> readSalvaging(Medium& medium, std::uint64_t offset,
                                                std::uint8_t* buffer, std::size_t length,
                                                std::vector<UnreadableRun>& unreadable) {
    unreadable.clear();
    if (length == 0) return {};
    const Result<void> read = medium.readAt(offset, buffer, length);
    if (read) return {};
    unreadable = medium.salvageAt(offset, buffer, length, read.reason());
    if (unreadable.empty()) return {};
    for (UnreadableRun& run : unreadable) run.offset -= offset;
    return Failure{unreadable.front().reason};
}
