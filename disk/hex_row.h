#pragma once

#include <cstdint>
#include <span>
#include <string>

// One row of the hex view: 16 bytes of a sector as three ready texts, each
// filled to its exact length and NUL-terminated, 82 bytes in all. Rows are
// formatted once when a sector is shown; painting only copies these texts.
struct HexRow {
    char OffsetText[14];  // 12 hex digits and a colon
    char HexText[51];     // "00 01 02 03 04 05 06 07 - 08 ... 0F "
    char AsciiText[17];   // 0x20..0x7F as themselves, every other byte as '.'
};
static_assert(sizeof(HexRow) == 82);

inline constexpr std::uint32_t kBytesPerRow = 16;

// The offset column: "%I64X:" left-filled with '0' to 13 characters, or cut to
// its last 13 when longer (an offset of 2^48 or more loses its high digits).
[[nodiscard]] std::string offsetText(std::uint64_t byteOffset);

// The row of 16 bytes starting at absolute byte offset byteOffset.
[[nodiscard]] HexRow formatHexRow(const std::uint8_t* bytes, std::uint64_t byteOffset);

// Cuts a sector into rows and hands each complete row to onRow, in order.
// Bytes after the last complete row (a sector size that is not a multiple of
// 16) are not shown; a sector of fewer than 16 bytes gives no row.
template <typename OnRow>
void cutSectorIntoRows(std::span<const std::uint8_t> sector, std::uint64_t sectorOffset,
                       OnRow&& onRow) {
    const std::size_t rows = sector.size() / kBytesPerRow;
    for (std::size_t row = 0; row < rows; ++row) {
        onRow(formatHexRow(sector.data() + row * kBytesPerRow,
                           sectorOffset + std::uint64_t{kBytesPerRow} * row));
    }
}
