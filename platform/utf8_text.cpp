/*
 * Classifies UTF-8 by lead byte, then checks the continuation bytes; two helpers fold charset
 * names and spell bytes in hex.
 */
#include "platform/utf8_text.h"

#include <algorithm>
#include <cctype>

std::size_t utf8SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    // C0 and C1 could only begin overlong forms, and F5 upward would pass U+10FFFF, so neither
    // counts as a lead.
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    // A sequence cut short by the end counts as none: E4 BD alone gives 0.
    if (length == 0 || length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

std::string upperCharsetName(std::string_view name) {
    std::string result(name);
    // Taking unsigned char keeps bytes above 0x7F from reaching toupper as negative values.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

bool appendEscapedByte(std::string& output, unsigned char byte) {
    constexpr char kDigits[] = "0123456789abcdef";
    output += "\\x";
    output += kDigits[byte >> 4];
    output += kDigits[byte & 0xF];
    return true;
}
