#include "cli/number_arg.h"

#include <charconv>

namespace {

// Decimal, or hexadecimal after "0x"/"0X"; no sign, no spaces, no overflow.
template <typename Unsigned>
std::optional<Unsigned> parseUnsigned(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    // from_chars would take a leading '-' for a signed type only, but it must
    // not see one here either way.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    Unsigned value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value, base);
    if (error != std::errc{} || end != last) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::uint32_t> parseUnsigned32(std::string_view text) {
    return parseUnsigned<std::uint32_t>(text);
}

std::optional<std::uint64_t> parseUnsigned64(std::string_view text) {
    return parseUnsigned<std::uint64_t>(text);
}

std::optional<std::vector<std::uint32_t>> parseNumberList(std::string_view text,
                                                          std::size_t count) {
    std::vector<std::uint32_t> numbers;
    while (true) {
        const std::size_t comma = text.find(',');
        const auto number = parseUnsigned32(text.substr(0, comma));
        if (!number) return std::nullopt;
        numbers.push_back(*number);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (numbers.size() != count) return std::nullopt;
    return numbers;
}
