#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "structures/partitions/partition_map.h"

// The disk as a horizontal band: what lies where, in proportion to its
// sectors, and where each piece is drawn.

enum class BandPiece { Partition, Extended, Free };

struct BandSegment {
    BandPiece piece = BandPiece::Free;
    std::uint64_t first = 0;
    std::uint64_t sectors = 0;
    int partition = -1;    // index in the map's partitions; -1 for free space
    bool damaged = false;  // overlaps another, or lies past the drive's end
};

// The map's pieces in order of their first sector: every partition (an
// extended one as the container of its logicals) and the free space between
// the others, counted over sectorCount sectors.
[[nodiscard]] std::vector<BandSegment> bandSegments(const PartitionMap& map,
                                                    std::uint64_t sectorCount);

// Sectors marked on the band over what lies there (a file's runs).
struct BandMark {
    std::uint64_t first = 0;
    std::uint64_t sectors = 0;
};

// The pixels [left, right) of a run of sectors on a band width pixels wide
// that stands for total sectors; a run smaller than a pixel still gets one.
struct PixelSpan {
    int left = 0;
    int right = 0;
    friend bool operator==(const PixelSpan&, const PixelSpan&) = default;
};
[[nodiscard]] PixelSpan spanOf(std::uint64_t first, std::uint64_t sectors, std::uint64_t total,
                               int width);

// The x of sector lba on the band.
[[nodiscard]] int pixelOf(std::uint64_t lba, std::uint64_t total, int width);
