#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Bytes of a read that could not be read, and why, in one line.
struct UnreadableRun {
    std::uint64_t offset = 0;  // where the run starts (what it is counted from, the caller says)
    std::uint64_t length = 0;
    std::string reason;
    friend bool operator==(const UnreadableRun&, const UnreadableRun&) = default;
};

// Adds a run to runs kept in order, joining it to the last one when it
// follows on directly for the same reason.
inline void appendRun(std::vector<UnreadableRun>& runs, UnreadableRun run) {
    if (!runs.empty() && runs.back().offset + runs.back().length == run.offset &&
        runs.back().reason == run.reason) {
        runs.back().length += run.length;
        return;
    }
    runs.push_back(std::move(run));
}
