#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>

#include "structures/model/words.h"

// Who waits for a file system's index while one walk of its tree builds it:
// told every so often how many files the walk has met, and able to stop a
// walk nobody waits for any more (an index a stopped walk leaves is never
// kept, so a later question walks again from the start).
struct IndexWatch {
    std::function<void(std::uint64_t filesSeen)> progress;  // called on the walking thread
    std::stop_token stop;
};

// What a watcher says while the walk builds the index, files met so far.
[[nodiscard]] Words indexingWords(std::uint64_t filesSeen);
