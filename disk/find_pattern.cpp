/*
 * Turns a typed hex string or a piece of text into the FindPattern a search runs on. Both parsers
 * push to bytes and kinds together, so the two vectors stay equally long and an index means the
 * same place in both. The first problem ends a parse with a message built by refused, and no
 * partial pattern gets out. encodingNamed supplies the TextEncoding that encodeTextPattern takes,
 * and nothing is kept between calls that a later one could change.
 */
#include "disk/find_pattern.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/code_page.h"

namespace {

Failure<> refused(std::string reason) {
    return Failure{std::move(reason)};
}

// Gives -1 for '?' too, so the parser must sort out wildcards before it does arithmetic on a pair.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Plain ranges keep the answer independent of the C locale, and bytes from 0x80 up are never
// letters.
bool isAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// These spellings appear in messages and, except for Latin-1, also select the converter through
// iconvName.
const char* encodingText(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16Le:
            return "UTF-16LE";
        case TextEncoding::Gbk:
            return "GBK";
        case TextEncoding::Latin1:
            return "Latin-1";
        case TextEncoding::Utf8:
            break;
    }
    return "UTF-8";
}

// iconv's name for it: the same but Latin-1's.
const char* iconvName(TextEncoding encoding) {
    return encoding == TextEncoding::Latin1 ? "ISO-8859-1" : encodingText(encoding);
}

// The length of the UTF-8 character that starts with lead (valid text).
std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    return 2;
}

}  // namespace

Result<FindPattern> parseHexPattern(std::string_view hex) {
    FindPattern pattern;
    std::string pair;
    for (const char c : hex) {
        // Separators may repeat but not split a pair: "45,,46" gives two bytes, while "4 5" is
        // refused at the space with "4" pending.
        if (c == ' ' || c == '\t' || c == ',' || c == ':') {
            if (!pair.empty()) return refused("hex pattern: a lone digit '" + pair + "'");
            continue;
        }
        if (c != '?' && hexDigit(c) < 0) {
            return refused(std::string("hex pattern: '") + c + "' is no hex digit or ??");
        }
        pair += c;
        if (pair.size() < 2) continue;
        if (pair == "??") {
            // The 0 only holds the place, so that later bytes keep their index; the kind says it
            // is a wildcard.
            pattern.bytes.push_back(0);
            pattern.kinds.push_back(PatternByte::Any);
        } else if (pair[0] == '?' || pair[1] == '?') {
            return refused("hex pattern: '" + pair + "' is half a wildcard; write ?? for any byte");
        } else {
            pattern.bytes.push_back(
                static_cast<std::uint8_t>(hexDigit(pair[0]) * 16 + hexDigit(pair[1])));
            pattern.kinds.push_back(PatternByte::Exact);
        }
        pair.clear();
    }
    if (!pair.empty()) return refused("hex pattern: an odd number of hex digits");
    if (pattern.bytes.empty()) return refused("the pattern is empty");
    // all_of is true for an empty list, so the empty pattern has to be refused before this.
    if (std::ranges::all_of(pattern.kinds, [](PatternByte k) { return k == PatternByte::Any; })) {
        return refused("hex pattern: wildcards only would match everywhere");
    }
    return pattern;
}

std::optional<TextEncoding> encodingNamed(std::string_view name) {
    std::string lower;
    // tolower is undefined for negative values, which a plain char above 0x7F can be.
    for (const char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::array<std::pair<const char*, TextEncoding>, 8> names{{
        {"utf-8", TextEncoding::Utf8},
        {"utf8", TextEncoding::Utf8},
        {"utf-16le", TextEncoding::Utf16Le},
        {"utf16le", TextEncoding::Utf16Le},
        {"gbk", TextEncoding::Gbk},
        {"latin-1", TextEncoding::Latin1},
        {"latin1", TextEncoding::Latin1},
        {"iso-8859-1", TextEncoding::Latin1},
    }};
    for (const auto& [known, encoding] : names) {
        if (lower == known) return encoding;
    }
    return std::nullopt;
}

Result<FindPattern> encodeTextPattern(std::string_view utf8, TextEncoding encoding,
                                      bool ignoreCase) {
    if (utf8.empty()) return refused("the pattern is empty");
    // Checked whole first, so the characters below are cut from valid text.
    if (!utf8ToEncoding(utf8, "UTF-8")) return refused("the text is no valid UTF-8");
    FindPattern pattern;
    // Character by character, so that each ASCII letter's own byte is known;
    // every encoding here is stateless and writes no byte-order mark.
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = utf8Length(static_cast<unsigned char>(utf8[at]));
        const std::string_view character = utf8.substr(at, length);
        at += length;
        const auto encoded = utf8ToEncoding(character, iconvName(encoding));
        if (!encoded) {
            return refused("the text cannot be encoded in " + std::string(encodingText(encoding)) +
                           ": it has no '" + std::string(character) + "'");
        }
        const auto letter = static_cast<unsigned char>(character[0]);
        for (const char byte : *encoded) {
            const auto value = static_cast<std::uint8_t>(byte);
            // In UTF-16LE "A" becomes 41 00: the 41 equals the letter and folds, the 00 stays
            // exact. The length test keeps a GBK trail byte that happens to lie in the letter
            // range exact.
            const bool folds =
                ignoreCase && length == 1 && isAsciiLetter(letter) && value == letter;
            // Lower case is the stored form, so "EFI" and "efi" give equal patterns when case is
            // ignored.
            pattern.bytes.push_back(folds ? static_cast<std::uint8_t>(std::tolower(value)) : value);
            pattern.kinds.push_back(folds ? PatternByte::Letter : PatternByte::Exact);
        }
    }
    return pattern;
}
