#pragma once

#include <cstdint>
#include <string>

// Partition types by name: the MBR type byte and the well-known GPT type
// GUIDs, named as the partitioning tools name them.

// "Linux", "W95 FAT32 (LBA)", "Extended", "GPT protective", ...; "unknown"
// for a byte no table lists.
[[nodiscard]] std::string mbrTypeName(std::uint8_t type);

// Whether an MBR type byte opens an EBR chain (05, 0F, 85).
[[nodiscard]] bool isExtendedType(std::uint8_t type);

// "EFI System", "Microsoft basic data", "Linux filesystem", ...; "" for a
// GUID no table lists. guid is upper-case text, as guidText writes it.
[[nodiscard]] std::string gptTypeName(const std::string& guid);
