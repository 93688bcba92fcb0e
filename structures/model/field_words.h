#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "structures/model/words.h"

// How a field's value is said: bytes in hex, counts of sectors, sizes,
// serials and labels, as the structures' own tools print them.

// "00 02": the bytes in hex as they lie.
[[nodiscard]] std::string hexBytes(std::span<const std::uint8_t> bytes);

// "131072 sectors, 64.0 MiB": the count, and the size where it can be told.
[[nodiscard]] Words sectorsWords(std::uint64_t sectors, std::uint32_t sectorSize);

// The size of sectors in bytes, "64.0 MiB", where it does not overflow.
[[nodiscard]] std::optional<Words> sectorsSize(std::uint64_t sectors, std::uint32_t sectorSize);

// A size as binarySize writes it, "4.0 KiB" a literal, and under 1 KiB the
// phrase "%1 bytes" (or "1 byte"), which is words.
[[nodiscard]] Words sizeWords(std::uint64_t bytes);

// "0x1234ABCD" style hex of a number with width digits.
[[nodiscard]] std::string hexNumber(std::uint64_t value, int width);

// "1234-ABCD": a 32-bit volume serial as FAT and exFAT tools print it.
[[nodiscard]] std::string dashedSerial(std::uint32_t serial);

// The text of a label in quotes, or "none" for an empty one.
[[nodiscard]] std::string labelText(const std::string& label);

// The same in words: the label a literal in quotes, or the phrase "none".
[[nodiscard]] Words labelWords(const std::string& label);
