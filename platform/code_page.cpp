#include "platform/code_page.h"

#include <iconv.h>

#include <algorithm>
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
    std::string output;
    output.reserve(gbk.size() + gbk.size() / 2);
    appendTo(output, gbk);
    return output;
}

void GbkToUtf8::appendTo(std::string& output, std::string_view gbk) {
    constexpr std::size_t kRunsKept = 16;
    std::size_t at = 0;
    while (at < gbk.size()) {
        const auto byte = static_cast<unsigned char>(gbk[at]);
        if (byte < 0x80) {
            const std::size_t begin = at;
            while (at < gbk.size() && static_cast<unsigned char>(gbk[at]) < 0x80) ++at;
            output.append(gbk.substr(begin, at - begin));
            continue;
        }
        // A run of double-byte characters: a lead byte takes the byte after
        // it whatever that is, so a run never ends inside a character.
        const std::size_t begin = at;
        while (at < gbk.size() && static_cast<unsigned char>(gbk[at]) >= 0x80) {
            const auto lead = static_cast<unsigned char>(gbk[at]);
            at += lead >= 0x81 && lead <= 0xFE && at + 1 < gbk.size() ? 2 : 1;
        }
        const std::string_view run = gbk.substr(begin, at - begin);
        auto known = std::find_if(runs_.begin(), runs_.end(),
                                  [run](const auto& pair) { return pair.first == run; });
        if (known == runs_.end()) {
            if (runs_.size() >= kRunsKept) runs_.clear();
            runs_.emplace_back(std::string(run), convert(run));
            known = runs_.end() - 1;
        }
        output.append(known->second);
    }
}

std::string GbkToUtf8::convert(std::string_view gbk) {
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
