/*
 * Converts text between UTF-8 and other charsets, through iconv except for UTF-16LE, which is
 * decoded by hand. The functions differ mainly in what becomes of input that does not convert: a
 * replacement character, a question mark, an escaped byte, or no result at all. Conversions into
 * UTF-8 share one loop, toUtf8, whose callback makes that choice; those out of UTF-8 have loops of
 * their own. Each call opens and closes its own iconv descriptor, so no conversion state outlives
 * a call.
 */
#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "platform/utf8_text.h"

namespace {

constexpr std::string_view kReplacement = "\uFFFD";

// Converts text from charset to UTF-8 through iconv; each byte that does not
// convert is handed to onBadByte, which says whether to go on past it.
template <typename OnBadByte>
std::optional<std::string> toUtf8(std::string_view text, const char* charset, OnBadByte onBadByte) {
    // iconv_open takes the target charset first. No result means either that this failed or that
    // onBadByte refused a byte; the caller cannot tell which.
    const iconv_t cd = iconv_open("UTF-8", charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string output;
    char chunk[256];
    auto* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        // Appended before the error is looked at: iconv has already written what precedes the bad
        // byte, and onBadByte adds to output after it. With E2BIG only chunk is full; in and
        // inLeft have moved on, and the next round continues there.
        output.append(chunk, out);
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // EILSEQ, or EINVAL: a sequence cut short at the end.
            if (!onBadByte(output, static_cast<unsigned char>(*in))) {
                iconv_close(cd);
                return std::nullopt;
            }
            // One byte is passed over, not a whole sequence, so the byte after it gets its own
            // chance: GBK 81 20 41 gives U+FFFD, a space and "A".
            ++in;
            --inLeft;
            // Puts the descriptor back in its initial shift state, so that a stateful charset
            // starts afresh after the bad byte.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return output;
}

}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
    auto converted = toUtf8(gbk, "GBK", [](std::string& output, unsigned char) {
        output.append(kReplacement);  // one byte replaced, and on
        return true;
    });
    // The callback accepts every bad byte, so only a failed iconv_open leads here, never the text
    // itself.
    if (!converted) throw std::runtime_error("iconv cannot convert GBK");
    return *std::move(converted);
}

// Never fails: a charset iconv cannot open gives the UTF-8 back unchanged. The upper-case name
// serves only the comparison; iconv gets the caller's spelling.
std::string utf8ToCharset(std::string_view utf8, const std::string& charset) {
    const std::string name = upperCharsetName(charset);
    if (name == "UTF-8" || name == "UTF8") return std::string(utf8);
    iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(utf8);
    std::string output;
    // Going character by character confines a failure to one character: "a€b" for ISO-8859-1
    // becomes "a?b" when iconv refuses the euro sign, one mark for its three bytes.
    forEachUtf8Character(
        utf8,
        [&](std::string_view character) {
            char chunk[16];
            auto* in = const_cast<char*>(character.data());
            std::size_t inLeft = character.size();
            char* out = chunk;
            std::size_t outLeft = sizeof chunk;
            const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
            if (result == static_cast<std::size_t>(-1)) {
                output += '?';
            } else {
                output.append(chunk, out);
            }
            return true;
        },
        [&output](char byte) {  // not UTF-8: the byte as it is
            output += byte;
            return true;
        });
    iconv_close(cd);
    return output;
}

std::string gbkToCharset(std::string_view gbk, const std::string& charset) {
    const std::string name = upperCharsetName(charset);
    // GB18030 extends GBK, so GBK bytes already serve there and skip the detour through UTF-8.
    if (name == "GBK" || name == "CP936" || name == "GB18030") return std::string(gbk);
    return utf8ToCharset(gbkToUtf8(gbk), charset);
}
// All or nothing, unlike utf8ToCharset: one character that does not convert exactly, or an
// encoding iconv cannot open, gives no result. Empty text gives an empty string.
std::optional<std::string> utf8ToEncoding(std::string_view utf8, const char* encoding) {
    iconv_t cd = iconv_open(encoding, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string output;
    char chunk[256];
    auto* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    bool converted = true;
    while (converted && inLeft > 0) {
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(chunk, out);
        // EILSEQ: no such character there (or bad UTF-8); EINVAL: cut short.
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) converted = false;
        // glibc counts characters it had to approximate; none is wanted.
        if (result != static_cast<std::size_t>(-1) && result > 0) converted = false;
    }
    iconv_close(cd);
    if (!converted) return std::nullopt;
    return output;
}

std::string charsetToUtf8(std::string_view text, const std::string& charset) {
    // A charset iconv does not know leaves the text to UTF-8's rules.
    if (auto converted = toUtf8(text, charset.c_str(), appendEscapedByte)) return *converted;
    return toUtf8(text, "UTF-8", appendEscapedByte).value_or(std::string());
}

std::optional<std::string> encodingToUtf8(std::string_view text, const char* encoding) {
    // Refusing the first bad byte makes toUtf8 drop what it had converted so far.
    return toUtf8(text, encoding, [](std::string&, unsigned char) { return false; });
}

// Stops at the first zero unit, or at the end of bytes when there is none; an odd last byte is
// ignored.
std::string utf16LeToUtf8(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t unit = bytes[i] | (bytes[i + 1] << 8);
        if (unit == 0) break;
        // A high surrogate needs two more bytes for its partner; at the end of the input it falls
        // through to the lone surrogate case.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const std::uint32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                // Bytes 3D D8 00 DE are the units D83D and DE00: 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The extra step of i then passes over the second unit.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A joined pair is at least 0x10000 and is not caught here. After a lone surrogate i has
        // not moved further, so the next unit is decoded by itself.
        if (unit >= 0xD800 && unit < 0xE000) unit = 0xFFFD;  // a lone surrogate
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: 0x4E2D becomes E4 B8 AD.
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (unit >> 18));
            out += static_cast<char>(0x80 | ((unit >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}
