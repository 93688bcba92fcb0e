#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Text to number and number to text, as the position fields, the information
// panel and the result lines show them.

// Raised by the strict conversion; its message names the text.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Leading spaces are skipped; then an optional sign and decimal digits, or a
// hexadecimal number after "$", "x", "X", "0x" or "0X" (up to 32 bits, kept
// as its bit pattern), and the text must end there. Anything else, an empty
// text, a trailing space, or a decimal value outside the signed 32-bit range
// converts to nothing.
[[nodiscard]] std::optional<std::int32_t> parseInt32(std::string_view text);

// parseInt32, or fallback when the text does not convert.
[[nodiscard]] std::int32_t textToInt(std::string_view text, std::int32_t fallback);

// parseInt32, or ConvertError when the text does not convert.
[[nodiscard]] std::int32_t textToIntStrict(std::string_view text);

// Unsigned decimal: no sign, no leading zeros, no filling.
[[nodiscard]] std::string unsignedText(std::uint64_t value);

// "%ld" with a 32-bit long: a value of 2^31 or more shows negative.
[[nodiscard]] std::string signedText(std::uint32_t value);

// "%I64d": signed 64-bit decimal.
[[nodiscard]] std::string int64Text(std::int64_t value);

// "%02X ": two upper-case hex digits and a space, written into out[0..2].
inline void writeHexByte(std::uint8_t value, char* out) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    out[0] = kDigits[value >> 4];
    out[1] = kDigits[value & 0x0F];
    out[2] = ' ';
}

// "64.0 MiB": a byte count in the largest binary unit that keeps it at 1 or
// more, with one decimal; "512 bytes" below 1 KiB.
[[nodiscard]] std::string binarySize(std::uint64_t bytes);
