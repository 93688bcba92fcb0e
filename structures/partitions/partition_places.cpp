/*
 * Checks where a map's partitions lie and appends up to three results to it: whether they fit the
 * drive, whether they overlap, and, when the map has usable bounds, whether they keep within them.
 * Each check gathers its offenders in an optional list through addToList, and an empty optional
 * means it passed. lastUsableOnDrive reads the map's entry arrays, so those and the sector count
 * must be filled in before checkPartitionPlaces runs.
 */
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "structures/partitions/map_readers.h"

namespace {

Words nameOf(const MapPartition& partition) {
    return say(SV_WORDS("partition-table", "partition %1"), {numeral(partition.number)});
}

std::uint64_t endOf(const MapPartition& partition) {
    return partition.start + partition.sectors;  // one past its last sector
}

// Overlaps among the partitions, found in one sweep in the order of their starts.
void findOverlaps(std::vector<const MapPartition*> partitions, std::optional<Words>& found) {
    std::sort(partitions.begin(), partitions.end(),
              [](const MapPartition* a, const MapPartition* b) { return a->start < b->start; });
    const MapPartition* reaching = nullptr;  // the one that ends furthest so far
    for (const MapPartition* partition : partitions) {
        // A partition of no sectors can share none, even when its start lies inside another.
        if (partition->sectors == 0) continue;
        // endOf is one past the last sector, so a partition that starts right where another ends
        // does not overlap it.
        if (reaching != nullptr && partition->start < endOf(*reaching)) {
            addToList(found,
                      say(SV_WORDS("partition-table", "%1 and %2 share sectors from %3"),
                          {nameOf(*reaching), nameOf(*partition), numeral(partition->start)}));
        }
        if (reaching == nullptr || endOf(*partition) > endOf(*reaching)) reaching = partition;
    }
}

}  // namespace

// Folds the new item into the words so far: "a" and then "b" give "a; b". The first item stands
// alone, with no separator.
void addToList(std::optional<Words>& list, Words item) {
    list = list ? say(SV_WORDS("partition-table", "%1; %2"), {*list, std::move(item)})
                : std::move(item);
}

std::uint64_t lastUsableOnDrive(const PartitionMap& map) {
    std::uint64_t array = 0;
    // Where the arrays differ in size the larger one counts, so that the space kept back suffices
    // for either.
    for (const GptEntryArray& entries : map.entryArrays) array = std::max(array, entries.sectors);
    const std::uint64_t tail = array + 1;  // the backup entry array and header
    // With 1000 sectors and a 32-sector array, tail is 33 and the result 966: the array takes 967
    // to 998 and the header 999. The comparison comes first because the unsigned subtraction would
    // wrap on a short drive.
    return map.sectorCount > tail + 1 ? map.sectorCount - 1 - tail : 0;
}

void checkPartitionPlaces(PartitionMap& map) {
    // A map without partitions gets none of these checks, rather than passes that say nothing.
    if (map.partitions.empty()) return;
    std::optional<Words> past;
    for (const MapPartition& partition : map.partitions) {
        // Ending exactly at the sector count is allowed: on a 1000-sector drive, start 900 with
        // 100 sectors fits and 101 does not. The second test catches a sum that wrapped past 64
        // bits and so looks small.
        if (endOf(partition) > map.sectorCount || endOf(partition) < partition.start) {
            addToList(past, say(SV_WORDS("partition-table", "%1 ends at sector %2"),
                                {nameOf(partition), numeral(endOf(partition) - 1)}));
        }
    }
    const Words lastSector = numeral(map.sectorCount - 1);
    map.checks.push_back(
        {CheckId::PartitionsWithinDrive,
         say(SV_WORDS("partition-table", "partitions lie within the drive")), !past,
         past ? say(SV_WORDS("partition-table", "%1, past the drive's last sector, %2"),
                    {*past, lastSector})
              : say(SV_WORDS("partition-table", "all of them end by the drive's last sector, %1"),
                    {lastSector})});

    // The primaries (the extended partition among them) against each other,
    // the logical partitions against each other and their extended partition.
    std::vector<const MapPartition*> primaries;
    // These vectors point into map.partitions, which must not grow while they are in use; only
    // map.checks does here.
    std::vector<const MapPartition*> logicals;
    const MapPartition* extended = nullptr;
    for (const MapPartition& partition : map.partitions) {
        // The label is needed because GPT entries can be numbered 5 and up as well, and those
        // belong with the rest.
        const bool logical = map.label == "dos" && partition.number >= 5;
        (logical ? logicals : primaries).push_back(&partition);
        if (partition.extended && extended == nullptr) extended = &partition;
    }
    // Both sweeps and the containment test write to this one list, so they yield a single check. A
    // logical partition is never swept against the primaries, as it lies inside the extended one
    // by design and would count as an overlap.
    std::optional<Words> overlaps;
    findOverlaps(primaries, overlaps);
    findOverlaps(logicals, overlaps);
    for (const MapPartition* logical : logicals) {
        if (extended != nullptr &&
            (logical->start < extended->start || endOf(*logical) > endOf(*extended))) {
            addToList(overlaps,
                      say(SV_WORDS("partition-table", "%1 reaches outside the extended partition"),
                          {nameOf(*logical)}));
        }
    }
    map.checks.push_back(
        {CheckId::PartitionsOverlapFree,
         say(SV_WORDS("partition-table", "partitions do not overlap")), !overlaps,
         overlaps
             ? *overlaps
             : say(SV_WORDS("partition-table", "each sector belongs to one partition at most"))});
    if (map.firstLba && map.lastLba) {
        // A header that claims more sectors than the drive has is held to the drive.
        const std::uint64_t first = *map.firstLba;
        // A header that claims 5000 as its last usable sector, on the 1000-sector drive above, is
        // held to 966. The bound is inclusive, hence the - 1 on endOf below.
        const std::uint64_t last = std::min(*map.lastLba, lastUsableOnDrive(map));
        std::optional<Words> outside;
        for (const MapPartition& partition : map.partitions) {
            if (partition.start < first || endOf(partition) - 1 > last) {
                addToList(outside, nameOf(partition));
            }
        }
        map.checks.push_back(
            {CheckId::PartitionsInUsableSectors,
             say(SV_WORDS("partition-table", "partitions lie in the usable sectors")), !outside,
             outside ? say(SV_WORDS("partition-table", "%1 reach outside sectors %2 to %3"),
                           {*outside, numeral(first), numeral(last)})
                     : say(SV_WORDS("partition-table", "all of them lie in sectors %1 to %2"),
                           {numeral(first), numeral(last)})});
    }
}
