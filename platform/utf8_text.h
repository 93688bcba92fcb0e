#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The small text rules both code-page converters go by, whatever does the
// converting underneath (iconv, the Windows code pages).

// The length of the well-formed UTF-8 sequence at the start of text, or 0
// (text must not be empty).
[[nodiscard]] std::size_t utf8SequenceLength(std::string_view text);

// Hands each well-formed UTF-8 sequence of text to onCharacter (a
// std::string_view) and each byte that starts none to onStrayByte (a char),
// in order; each says whether to go on. False when one of them stopped it.
template <typename OnCharacter, typename OnStrayByte>
bool forEachUtf8Character(std::string_view text, OnCharacter onCharacter, OnStrayByte onStrayByte) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = utf8SequenceLength(text.substr(at));
        if (length == 0) {
            if (!onStrayByte(text[at])) return false;
            ++at;
            continue;
        }
        if (!onCharacter(text.substr(at, length))) return false;
        at += length;
    }
    return true;
}

// A charset name in ASCII capitals, so "utf-8" and "UTF-8" are one name.
[[nodiscard]] std::string upperCharsetName(std::string_view name);

// Appends byte as \xHH (lower-case hex digits): how a byte that is no
// character is shown. Says true, so it serves as a converter's "go on".
bool appendEscapedByte(std::string& output, unsigned char byte);
