#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Numbers on the command line: unsigned 32-bit, decimal or hexadecimal after
// "0x"/"0X", nothing else. No sign, no spaces, no empty text, no overflow.
[[nodiscard]] std::optional<std::uint32_t> parseUnsigned32(std::string_view text);
// The same up to 64 bits, for sector numbers.
[[nodiscard]] std::optional<std::uint64_t> parseUnsigned64(std::string_view text);

// Exactly count such numbers separated by commas ("C,H" or "C,H,S").
[[nodiscard]] std::optional<std::vector<std::uint32_t>> parseNumberList(std::string_view text,
                                                                        std::size_t count);
