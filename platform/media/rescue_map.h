#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/unreadable_run.h"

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

// Why a file whose bytes start with text is no mapfile: "" while text is
// lines of text, else which byte (counted from byte 0 of the file, text
// starting at offset) is a control byte. A file that is something else (an
// image named by mistake) is told by its first chunk, before it fills memory.
[[nodiscard]] std::string whyNoMapText(std::string_view text, std::uint64_t offset);

// One area of a mapfile: its bytes and status ('?', '*', '/', '-', '+').
struct RescueArea {
    std::uint64_t position = 0;
    std::uint64_t size = 0;
    char status = '?';
    friend bool operator==(const RescueArea&, const RescueArea&) = default;
};

// A mapfile that cannot be used, with the line (from 1) it fails at.
struct RescueMapError {
    std::size_t line = 0;
    std::string message;
};

// Reads a ddrescue mapfile that must cover a device of deviceBytes bytes:
// comments ('#') and blank lines are skipped; the status line comes first,
// then areas in order from byte 0, each following on from the one before,
// reaching deviceBytes or beyond. True with areas filled, or false with
// error saying which line is wrong and why.
[[nodiscard]] bool parseRescueMap(std::string_view text, std::uint64_t deviceBytes,
                                  std::vector<RescueArea>& areas, RescueMapError& error);
