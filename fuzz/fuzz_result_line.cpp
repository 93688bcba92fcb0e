// Result lines: any text parses without fault, each number taken leniently
// from its fixed columns; every line the scan writes for numbers that fit
// their fields parses back to the same numbers, whatever follows it.
#include <string>
#include <string_view>

#include "disk/number_text.h"
#include "disk/result_line.h"
#include "fuzz/fuzz_support.h"

namespace {

// count bytes from the 1-based column start; nothing when it starts past the
// end.
std::string columns(std::string_view text, std::size_t start, std::size_t count) {
    std::string piece;
    for (std::size_t i = start - 1; i < text.size() && piece.size() < count; ++i) piece += text[i];
    return piece;
}

std::uint32_t lenient(std::string_view text, std::size_t start, std::size_t count) {
    return static_cast<std::uint32_t>(textToInt(columns(text, start, count), 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Chs parsed = ParseResultLine(text);
    FUZZ_CHECK(parsed.cylinder == lenient(text, 8, 8));
    FUZZ_CHECK(parsed.head == lenient(text, 25, 5));
    FUZZ_CHECK(parsed.sector == lenient(text, 39, 5));

    FuzzInput input(data, size);
    const std::uint32_t cylinder = input.u32() % 100000000;
    const std::uint32_t head = input.u32() % 100000;
    const std::uint32_t sector = input.u32() % 100000;
    const std::string line = FormatResultLine(cylinder, head, sector);
    FUZZ_CHECK(line.size() == kResultLineLength);
    const auto extra = input.bytes(64);
    const std::string tail(extra.begin(), extra.end());
    for (const std::string& candidate : {line, line + tail}) {
        const Chs back = ParseResultLine(candidate);
        FUZZ_CHECK(back.cylinder == cylinder);
        FUZZ_CHECK(back.head == head);
        FUZZ_CHECK(back.sector == sector);
    }
    return 0;
}
