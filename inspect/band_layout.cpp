/*
 * Splits a disk into the pieces of a band and scales sectors to pixels. bandSegments lists the
 * partitions, marks the damaged ones, then fills the gaps with free pieces and sorts the whole.
 * spanOf builds on pixelOf, so a piece's edges and a single sector's mark use the same scale.
 */
#include "inspect/band_layout.h"

#include <algorithm>

std::vector<BandSegment> bandSegments(const PartitionMap& map, std::uint64_t sectorCount) {
    std::vector<BandSegment> segments;
    for (std::size_t i = 0; i < map.partitions.size(); ++i) {
        const MapPartition& p = map.partitions[i];
        segments.push_back({p.extended ? BandPiece::Extended : BandPiece::Partition, p.start,
                            p.sectors, static_cast<int>(i), p.start + p.sectors > sectorCount});
    }
    // Overlaps among the partitions that hold data; a logical inside its
    // extended partition is where it belongs.
    for (BandSegment& a : segments) {
        for (const BandSegment& b : segments) {
            if (&a == &b || a.piece == BandPiece::Extended || b.piece == BandPiece::Extended)
                continue;
            // Ranges are half-open: 0 to 100 and 100 to 200 touch without overlapping.
            if (a.first < b.first + b.sectors && b.first < a.first + a.sectors) a.damaged = true;
        }
    }
    // Free space: what no partition holding data covers, outside the
    // extended containers' own sectors too.
    std::vector<BandSegment> used = segments;
    // The walk goes over a sorted copy because it appends free pieces to segments, which may
    // reallocate.
    std::sort(used.begin(), used.end(),
              [](const BandSegment& a, const BandSegment& b) { return a.first < b.first; });
    std::uint64_t at = 0;
    for (const BandSegment& s : used) {
        if (s.piece == BandPiece::Extended) continue;
        if (s.first > at) segments.push_back({BandPiece::Free, at, s.first - at, -1, false});
        // The maximum keeps at from moving back: after sectors 0 to 100, a partition at 10 to 30
        // leaves it at 100.
        at = std::max(at, s.first + s.sectors);
    }
    if (at < sectorCount) segments.push_back({BandPiece::Free, at, sectorCount - at, -1, false});
    std::stable_sort(segments.begin(), segments.end(),
                     [](const BandSegment& a, const BandSegment& b) { return a.first < b.first; });
    return segments;
}

int pixelOf(std::uint64_t lba, std::uint64_t total, int width) {
    if (total == 0 || width <= 0) return 0;
    const long double share = static_cast<long double>(std::min(lba, total)) / total;
    return static_cast<int>(share * width);
}

PixelSpan spanOf(std::uint64_t first, std::uint64_t sectors, std::uint64_t total, int width) {
    const int left = std::min(pixelOf(first, total, width), std::max(0, width - 1));
    // Compared by subtraction, so a huge count cannot wrap the sum; the end stops at total.
    const std::uint64_t end = sectors > total - std::min(first, total) ? total : first + sectors;
    // With 1000 sectors on 100 pixels, sector 500 alone has both edges at 50 and is widened to
    // [50, 51).
    const int right = std::max(left + 1, pixelOf(end, total, width));
    return {left, std::min(right, std::max(width, left + 1))};
}
