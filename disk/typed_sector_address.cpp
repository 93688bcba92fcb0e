/*
 * Turns typed text into a sector in one pass: parseSectorAddress trims it, takes off an @, picks
 * the base and converts the digits, then divides a byte offset by the sector size. A failure at
 * any step returns a text for the user.
 */
#include "disk/typed_sector_address.h"

#include <charconv>
#include <optional>

namespace {

constexpr char kNotAnAddress[] =
    "请输入扇区号（十进制数，或以 0x 开头的十六进制数），或以 @ 开头的字节偏移（如 @0x1BE）。";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The whole of digits as a number in base, or nothing (empty, a sign, any
// other character, more than 64 bits).
std::optional<std::uint64_t> numberOf(std::string_view digits, int base) {
    std::uint64_t value = 0;
    if (digits.empty()) return std::nullopt;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // Stopping early is a failure too: "12a" converts to 12 but leaves end at the a.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

Result<SectorAddress> parseSectorAddress(std::string_view text, std::uint32_t bytesPerSector) {
    text = trimmed(text);
    const bool bytes = !text.empty() && text[0] == '@';
    if (bytes) text = trimmed(text.substr(1));
    // "0x" alone is not taken as hexadecimal; it is then read as decimal and fails at the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::optional<std::uint64_t> number =
        hex ? numberOf(text.substr(2), 16) : numberOf(text, 10);
    if (!number) return Failure{kNotAnAddress};
    if (!bytes) return SectorAddress{*number, false, true};
    if (bytesPerSector == 0) return Failure{"没有选中的磁盘，字节偏移无法换算为扇区。"};
    // With 512-byte sectors "@0x1BE" is byte 446: sector 0, not aligned; "@1024" gives sector 2,
    // aligned.
    return SectorAddress{*number / bytesPerSector, true, *number % bytesPerSector == 0};
}
