#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/unreadable_run.h"

// GNU ddrescue's mapfile: which bytes of a device were read ('+'), found bad
// ('-') or not tried ('?'), as lines "POSITION SIZE STATUS" in hexadecimal
// that cover the device from byte 0, after a status line "POSITION STATUS
// PASS". ddrescue, ddrescuelog and the tools that take its maps read it.

// Bytes [from, to) of a device.
struct ByteSpan {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
};

// A map of a device of deviceBytes bytes of which the spans tried were read
// (in order, not overlapping): the runs of unreadable (byte offsets, in
// order, inside those spans) are '-', the rest of the spans '+', everything
// else '?'. The first comment line names the program that made it.
[[nodiscard]] std::string formatRescueMap(std::uint64_t deviceBytes,
                                          const std::vector<ByteSpan>& tried,
                                          const std::vector<UnreadableRun>& unreadable,
                                          const std::string& madeBy);
