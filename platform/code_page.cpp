#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace {

// One conversion with a replacement for each input byte that does not
// convert. The descriptor lives for the call only: conversions are rare
// (one per result line) and a shared descriptor would carry shift state.
std::string convert(const char* to, const char* from, std::string_view input,
                    std::string_view replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    std::string output;
    char chunk[256];
    auto* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(chunk, out);
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // EILSEQ or EINVAL (a lead byte at the end): replace one byte, go on.
            output.append(replacement);
            ++in;
            --inLeft;
        }
    }
    char* out = chunk;
    std::size_t outLeft = sizeof chunk;
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    output.append(chunk, out);
    iconv_close(cd);
    return output;
}

}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
    return convert("UTF-8", "GBK", gbk, "\uFFFD");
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
