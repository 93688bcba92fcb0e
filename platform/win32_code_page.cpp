// GBK and the other character sets through Windows' own code pages
// (MultiByteToWideChar, WideCharToMultiByte). Charsets keep the names the
// rest of the program gives them ("GBK", "UTF-8", "CP1252"); Latin-1 and
// UTF-16LE need no table and are converted here.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/utf8_text.h"
#include "platform/win32_text.h"

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr UINT kGbkCodePage = 936;
constexpr UINT kGb18030CodePage = 54936;
// Marks of the encodings converted without a code page.
constexpr UINT kLatin1 = 28591;
constexpr UINT kUtf16Le = 1200;

// The code page of a charset name; nothing for a name no code page has.
std::optional<UINT> codePageOf(std::string_view charset) {
    const std::string name = upperCharsetName(charset);
    if (name == "UTF-8" || name == "UTF8") return CP_UTF8;
    if (name == "GBK" || name == "CP936" || name == "GB2312") return kGbkCodePage;
    if (name == "GB18030") return kGb18030CodePage;
    if (name == "ISO-8859-1" || name == "LATIN1" || name == "ISO8859-1") return kLatin1;
    if (name == "UTF-16LE") return kUtf16Le;
    if (name.rfind("CP", 0) == 0 && name.size() > 2 &&
        std::all_of(name.begin() + 2, name.end(),
                    [](unsigned char c) { return std::isdigit(c); })) {
        return static_cast<UINT>(std::stoul(name.substr(2)));
    }
    return std::nullopt;
}

char32_t codePointOf(std::string_view sequence) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    switch (sequence.size()) {
        case 1:
            return byte(0);
        case 2:
            return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
        case 3:
            return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        default:
            return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 |
                   (byte(3) & 0x3F);
    }
}

// One UTF-8 character in the code page; nothing when the page lacks it.
std::optional<std::string> encodeCharacter(std::string_view sequence, UINT codePage) {
    const std::wstring wide = widenUtf8(sequence);
    if (codePage == kUtf16Le) {
        std::string units;
        for (const wchar_t unit : wide) {
            units += static_cast<char>(unit & 0xFF);
            units += static_cast<char>(unit >> 8);
        }
        return units;
    }
    if (codePage == kLatin1) {
        const char32_t point = codePointOf(sequence);
        if (point > 0xFF) return std::nullopt;
        return std::string(1, static_cast<char>(point));
    }
    if (codePage == CP_UTF8) return std::string(sequence);
    BOOL defaulted = FALSE;
    const int size = static_cast<int>(wide.size());
    char bytes[16];
    const int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes,
                                           sizeof bytes, nullptr, &defaulted);
    if (length <= 0 || defaulted) {
        // GB18030 holds GBK whole, with the same bytes: a system without its
        // table (wine) still writes the GBK part of it.
        if (codePage == kGb18030CodePage) return encodeCharacter(sequence, kGbkCodePage);
        return std::nullopt;
    }
    return std::string(bytes, static_cast<std::size_t>(length));
}

// The character at the start of text in the code page, as UTF-8, with the
// bytes it took; nothing when no character starts there.
struct Decoded {
    std::string utf8;
    std::size_t bytes = 0;
};
std::optional<Decoded> decodeCharacter(std::string_view text, UINT codePage) {
    if (codePage == CP_UTF8) {
        const std::size_t length = utf8SequenceLength(text);
        if (length == 0) return std::nullopt;
        return Decoded{std::string(text.substr(0, length)), length};
    }
    if (codePage == kLatin1) {
        const auto byte = static_cast<unsigned char>(text[0]);
        const std::string utf8 = byte < 0x80 ? std::string(1, static_cast<char>(byte))
                                             : std::string{static_cast<char>(0xC0 | byte >> 6),
                                                           static_cast<char>(0x80 | (byte & 0x3F))};
        return Decoded{utf8, 1};
    }
    if (codePage == kUtf16Le) {
        for (const std::size_t length : {2u, 4u}) {
            if (length > text.size()) break;
            std::wstring units;
            for (std::size_t i = 0; i < length; i += 2) {
                units += static_cast<wchar_t>(static_cast<unsigned char>(text[i]) |
                                              static_cast<unsigned char>(text[i + 1]) << 8);
            }
            const bool lone = units.size() == 1 && units[0] >= 0xD800 && units[0] < 0xE000;
            const bool pair = units.size() == 2 && units[0] >= 0xD800 && units[0] < 0xDC00 &&
                              units[1] >= 0xDC00 && units[1] < 0xE000;
            if ((units.size() == 1 && !lone) || pair) return Decoded{narrowToUtf8(units), length};
        }
        return std::nullopt;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return Decoded{std::string(1, text[0]), 1};
    // A byte above 0x7F alone is no GBK character, though code page 936 maps
    // 0x80 to the euro sign; GB18030 has four-byte characters besides.
    std::vector<std::size_t> lengths{2};
    if (codePage == kGb18030CodePage) lengths.push_back(4);
    if (codePage != kGbkCodePage && codePage != kGb18030CodePage &&
        IsDBCSLeadByteEx(codePage, lead) == 0) {
        lengths = {1};
    }
    for (const std::size_t length : lengths) {
        if (length > text.size()) break;
        wchar_t wide[4];
        const int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(),
                                              static_cast<int>(length), wide, 4);
        if (units > 0) return Decoded{narrowToUtf8(std::wstring_view(wide, units)), length};
    }
    if (codePage == kGb18030CodePage) return decodeCharacter(text, kGbkCodePage);
    return std::nullopt;
}

// text in the code page as UTF-8; each byte that starts no character goes
// to onBadByte, which says whether to go on.
template <typename OnBadByte>
std::optional<std::string> toUtf8(std::string_view text, UINT codePage, OnBadByte onBadByte) {
    std::string output;
    std::size_t at = 0;
    while (at < text.size()) {
        if (const auto decoded = decodeCharacter(text.substr(at), codePage)) {
            output += decoded->utf8;
            at += decoded->bytes;
            continue;
        }
        if (!onBadByte(output, static_cast<unsigned char>(text[at]))) return std::nullopt;
        ++at;
    }
    return output;
}

}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
    return *toUtf8(gbk, kGbkCodePage, [](std::string& output, unsigned char) {
        output.append(kReplacement);  // one byte replaced, and on
        return true;
    });
}

std::string utf8ToCharset(std::string_view utf8, const std::string& charset) {
    const auto codePage = codePageOf(charset);
    if (!codePage || *codePage == CP_UTF8) return std::string(utf8);
    std::string output;
    forEachUtf8Character(
        utf8,
        [&](std::string_view character) {
            output += encodeCharacter(character, *codePage).value_or("?");
            return true;
        },
        [&output](char byte) {  // not UTF-8: the byte as it is
            output += byte;
            return true;
        });
    return output;
}

std::string gbkToCharset(std::string_view gbk, const std::string& charset) {
    const auto codePage = codePageOf(charset);
    if (codePage == kGbkCodePage || codePage == kGb18030CodePage) return std::string(gbk);
    return utf8ToCharset(gbkToUtf8(gbk), charset);
}

std::optional<std::string> utf8ToEncoding(std::string_view utf8, const char* encoding) {
    const auto codePage = codePageOf(encoding);
    if (!codePage) return std::nullopt;
    std::string output;
    const bool whole = forEachUtf8Character(
        utf8,
        [&](std::string_view character) {
            const auto encoded = encodeCharacter(character, *codePage);
            if (encoded) output += *encoded;
            return encoded.has_value();
        },
        [](char) { return false; });  // no UTF-8
    if (!whole) return std::nullopt;
    return output;
}

std::string charsetToUtf8(std::string_view text, const std::string& charset) {
    // A charset without a code page leaves the text to UTF-8's rules.
    return *toUtf8(text, codePageOf(charset).value_or(CP_UTF8), appendEscapedByte);
}

std::optional<std::string> encodingToUtf8(std::string_view text, const char* encoding) {
    const auto codePage = codePageOf(encoding);
    if (!codePage) return std::nullopt;
    return toUtf8(text, *codePage, [](std::string&, unsigned char) { return false; });
}

std::string utf16LeToUtf8(std::span<const std::uint8_t> bytes) {
    std::wstring units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<wchar_t>(bytes[i] | bytes[i + 1] << 8);
        if (unit == 0) break;
        units += unit;
    }
    // WideCharToMultiByte writes a lone surrogate as U+FFFD.
    return narrowToUtf8(units);
}
