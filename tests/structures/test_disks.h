#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "structures/partitions/gpt_table.h"

// Partition tables written by hand into bytes, for the decoder tests: an
// MBR or EBR entry, and a whole GPT (protective MBR, both headers and both
// entry arrays with their CRCs) as a partitioning tool writes one.
namespace test_disks {

inline void putLe(std::uint8_t* at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Entry index (0 to 3) of the table in sector, and its signature.
inline void mbrEntry(std::uint8_t* sector, int index, std::uint8_t type, std::uint32_t start,
                     std::uint32_t sectors, std::uint8_t status = 0) {
    std::uint8_t* entry = sector + 446 + 16 * index;
    entry[0] = status;
    entry[4] = type;
    putLe(entry + 8, start, 4);
    putLe(entry + 12, sectors, 4);
    sector[510] = 0x55;
    sector[511] = 0xAA;
}

struct GptPart {
    std::uint64_t first;
    std::uint64_t last;
    std::uint8_t typeByte;  // fills the type GUID: any non-zero byte makes it used
};

constexpr std::uint32_t kEntries = 128;
constexpr std::uint32_t kEntrySize = 128;

// A GPT over the whole of bytes, laid out in sectors of size bytes.
inline void writeGpt(std::vector<std::uint8_t>& bytes, std::uint32_t size,
                     const std::vector<GptPart>& parts) {
    const std::uint64_t count = bytes.size() / size;
    const std::uint64_t arraySectors = (kEntries * kEntrySize + size - 1) / size;
    std::vector<std::uint8_t> array(kEntries * kEntrySize);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::uint8_t* entry = &array[i * kEntrySize];
        std::memset(entry, parts[i].typeByte, 16);
        std::memset(entry + 16, static_cast<int>(i + 1), 16);
        putLe(entry + 32, parts[i].first, 8);
        putLe(entry + 40, parts[i].last, 8);
        entry[56] = 'p';
    }
    const std::uint32_t arrayCrc = gptCrc32(array);
    const auto header = [&](std::uint64_t my, std::uint64_t other, std::uint64_t entries) {
        std::uint8_t* at = &bytes[my * size];
        std::memset(at, 0, size);
        std::memcpy(at, "EFI PART", 8);
        putLe(at + 8, 0x00010000, 4);
        putLe(at + 12, 92, 4);
        putLe(at + 24, my, 8);
        putLe(at + 32, other, 8);
        putLe(at + 40, 2 + arraySectors, 8);
        putLe(at + 48, count - 2 - arraySectors, 8);
        std::memset(at + 56, 0xAB, 16);
        putLe(at + 72, entries, 8);
        putLe(at + 80, kEntries, 4);
        putLe(at + 84, kEntrySize, 4);
        putLe(at + 88, arrayCrc, 4);
        putLe(at + 16, gptCrc32({at, 92}), 4);
        std::memcpy(&bytes[entries * size], array.data(), array.size());
    };
    header(1, count - 1, 2);
    header(count - 1, 1, count - 1 - arraySectors);
    std::memset(bytes.data(), 0, 512);
    mbrEntry(bytes.data(), 0, 0xEE, 1, static_cast<std::uint32_t>(count - 1));
}

}  // namespace test_disks
