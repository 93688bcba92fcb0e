#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace {

constexpr std::string_view kReplacement = "\uFFFD";

iconv_t descriptorOf(void* descriptor) {
    return static_cast<iconv_t>(descriptor);
}

}  // namespace

GbkToUtf8::GbkToUtf8() : descriptor_(iconv_open("UTF-8", "GBK")) {
    if (descriptor_ == reinterpret_cast<void*>(-1)) {
        throw std::runtime_error("iconv cannot convert GBK to UTF-8");
    }
}

GbkToUtf8::~GbkToUtf8() {
    iconv_close(descriptorOf(descriptor_));
}

std::string GbkToUtf8::operator()(std::string_view gbk) {
    const iconv_t cd = descriptorOf(descriptor_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // the initial shift state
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
    char* out = chunk;
    std::size_t outLeft = sizeof chunk;
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    output.append(chunk, out);
    return output;
}

std::string gbkToUtf8(std::string_view gbk) {
    return GbkToUtf8()(gbk);
}
