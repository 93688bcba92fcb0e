#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result/result.h"

// What the find looks for: a run of bytes, each one exact, any byte (a "??"
// of a hex pattern), or an ASCII letter of either case (text found without
// regard to case).
enum class PatternByte : std::uint8_t { Exact, Any, Letter };

struct FindPattern {
    std::vector<std::uint8_t> bytes;  // a Letter as its lower case; an Any as 0
    std::vector<PatternByte> kinds;   // one per byte

    [[nodiscard]] std::size_t size() const { return bytes.size(); }
    friend bool operator==(const FindPattern&, const FindPattern&) = default;
};

// Each parse answers the pattern, or why the text given cannot be one.

// Hex digit pairs, each pair whole, optionally separated by spaces, tabs,
// commas or colons ("45 46 49", "454649", "45,46,49", "45:46:49"), "??" for
// any byte. Refused: a lone digit, any other character, an empty pattern, a
// pattern of wildcards only.
[[nodiscard]] Result<FindPattern> parseHexPattern(std::string_view hex);

enum class TextEncoding { Utf8, Utf16Le, Gbk, Latin1 };

// "utf-8", "utf-16le", "gbk", "latin-1" (and "utf8", "utf16le", "latin1",
// "iso-8859-1"), in any case.
[[nodiscard]] std::optional<TextEncoding> encodingNamed(std::string_view name);

// UTF-8 text encoded as it would be stored; ignoreCase lets each ASCII
// letter of the text match either case (and nothing else: the bytes of
// other characters stay exact). Refused: empty text, text that is no UTF-8,
// a character the encoding lacks.
[[nodiscard]] Result<FindPattern> encodeTextPattern(std::string_view utf8, TextEncoding encoding,
                                                    bool ignoreCase);
