#include "platform/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

namespace {

constexpr std::string_view kReplacement = "\uFFFD";

}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
    const iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert GBK");
    std::string output;
    char chunk[256];
    auto* in = const_cast<char*>(gbk.data());
    std::size_t inLeft = gbk.size();
    while (inLeft > 0) {
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(chunk, out);
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // EILSEQ or EINVAL (a lead byte at the end): replace one byte, go on.
            output.append(kReplacement);
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return output;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of text, or 0.
std::size_t utf8SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

std::string utf8ToCharset(std::string_view utf8, const std::string& charset) {
    if (upper(charset) == "UTF-8" || upper(charset) == "UTF8") return std::string(utf8);
    iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(utf8);
    std::string output;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t length = utf8SequenceLength(utf8.substr(at));
        if (length == 0) {  // not UTF-8: the byte as it is
            output += utf8[at++];
            continue;
        }
        char chunk[16];
        auto* in = const_cast<char*>(utf8.data() + at);
        std::size_t inLeft = length;
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        if (result == static_cast<std::size_t>(-1)) {
            output += '?';
        } else {
            output.append(chunk, out);
        }
        at += length;
    }
    iconv_close(cd);
    return output;
}

std::string gbkToCharset(std::string_view gbk, const std::string& charset) {
    const std::string name = upper(charset);
    if (name == "GBK" || name == "CP936" || name == "GB18030") return std::string(gbk);
    return utf8ToCharset(gbkToUtf8(gbk), charset);
}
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
