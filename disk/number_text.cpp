/*
 * Turns text into 32-bit numbers and numbers into display text. parseInt32 does the reading: it
 * skips leading spaces, picks hexadecimal or decimal by prefix and leaves the digits to one of two
 * helpers, which report failure as an empty optional. textToInt and textToIntStrict differ only in
 * what they make of that empty result, a fallback or a ConvertError.
 */
#include "disk/number_text.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

namespace {

// Up to 32 bits; from_chars refuses a sign and reports a wider value.
std::optional<std::uint32_t> parseHex32(std::string_view digits) {
    std::uint32_t value = 0;
    const char* last = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(digits.data(), last, value, 16);
    // The end check refuses trailing characters: "1G" stops at the G, so it converts to nothing
    // rather than 1.
    if (digits.empty() || error != std::errc{} || end != last) return std::nullopt;
    return value;
}

std::optional<std::int32_t> parseDecimal32(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t magnitude = 0;
    // One more than the largest int32, so that "-2147483648" passes; the same digits without a
    // minus are refused after the loop. Checking after every digit also keeps magnitude far from
    // overflowing 64 bits.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > kLimit) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> parseInt32(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) {
            const auto bits = parseHex32(text.substr(prefix.size()));
            if (!bits) return std::nullopt;
            // The bits are kept, not the magnitude: "$FFFFFFFF" gives -1.
            return static_cast<std::int32_t>(*bits);
        }
    }
    return parseDecimal32(text);
}

std::int32_t textToInt(std::string_view text, std::int32_t fallback) {
    return parseInt32(text).value_or(fallback);
}

std::int32_t textToIntStrict(std::string_view text) {
    if (const auto value = parseInt32(text)) return *value;
    throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
}

std::string unsignedText(std::uint64_t value) {
    return std::to_string(value);
}

std::string signedText(std::uint32_t value) {
    return std::to_string(static_cast<std::int32_t>(value));
}

std::string int64Text(std::int64_t value) {
    return std::to_string(value);
}

std::string binarySize(std::uint64_t bytes) {
    static constexpr std::array<const char*, 6> kUnits{"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // Stops at the last unit, so the index stays inside kUnits. 1536 bytes take no turn and show
    // as "1.5 KiB".
    while (value >= 1024 && unit + 1 < kUnits.size()) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}
