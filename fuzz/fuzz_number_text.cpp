// The text-to-number conversions against a second reading of the same rules
// built on the C library's strtoll/strtoull, and the number-to-text forms
// that the fields show read back through them.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "disk/number_text.h"
#include "fuzz/fuzz_support.h"

namespace {

bool allOf(std::string_view text, bool (*accept)(char)) {
    for (const char c : text)
        if (!accept(c)) return false;
    return true;
}

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Second reading of the rules, written apart from parseInt32 so that a slip in either one shows as
// a mismatch. Leading spaces are dropped, other white space is not, and whatever then remains must
// be a number to its last character.
std::optional<std::int32_t> referenceParse(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // The first prefix that matches decides the outcome, since each path below it returns. A sign
    // before a prefix is refused: "-0x10" reaches the decimal branch and fails there on the x.
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (!text.starts_with(prefix)) continue;
        const std::string digits(text.substr(prefix.size()));
        // The digits are vetted first because strtoull would itself skip white space, take a sign
        // or a further "0x", and stop quietly at a stray character.
        if (digits.empty() || !allOf(digits, isHexDigit)) return std::nullopt;
        errno = 0;
        const unsigned long long value = std::strtoull(digits.c_str(), nullptr, 16);
        if (errno == ERANGE || value > 0xFFFFFFFFull) return std::nullopt;
        // Hexadecimal gives the 32 bits as they are: "0xFFFFFFFF" becomes -1, while decimal
        // 4294967295 is out of range below.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty() || !allOf(digits, isDecimalDigit)) return std::nullopt;
    // strtoll needs a terminated string, which a view does not promise; the sign stays in, so
    // -2147483648 is read whole.
    const std::string whole(text);
    errno = 0;
    const long long value = std::strtoll(whole.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> parsed = parseInt32(text);
    FUZZ_CHECK(parsed == referenceParse(text));
    // Two different defaults, so a result that happens to equal one of them cannot hide a wrong
    // fallback.
    FUZZ_CHECK(textToInt(text, 12345) == parsed.value_or(12345));
    FUZZ_CHECK(textToInt(text, -7) == parsed.value_or(-7));
    bool threw = false;
    try {
        const std::int32_t strict = textToIntStrict(text);
        FUZZ_CHECK(parsed.has_value() && strict == *parsed);
    } catch (const ConvertError&) {
        threw = true;
    }
    FUZZ_CHECK(threw == !parsed.has_value());

    // Whatever number the text held, the field texts made of it read back.
    FuzzInput input(data, size);
    for (const std::uint32_t value :
         {static_cast<std::uint32_t>(parsed.value_or(0)), input.u32()}) {
        FUZZ_CHECK(parseInt32(signedText(value)) == static_cast<std::int32_t>(value));
        const std::optional<std::int32_t> unsignedBack = parseInt32(unsignedText(value));
        // Above INT32_MAX the unsigned text must be refused: 2147483648 does not fit, though
        // signedText writes the same bits as -2147483648.
        FUZZ_CHECK(value <= INT32_MAX ? unsignedBack == static_cast<std::int32_t>(value)
                                      : !unsignedBack.has_value());
        char hex[16];
        std::snprintf(hex, sizeof hex, "%" PRIX32, value);
        FUZZ_CHECK(parseInt32(std::string("0x") + hex) == static_cast<std::int32_t>(value));
    }
    return 0;
}
