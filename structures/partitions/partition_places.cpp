#include <algorithm>
#include <vector>

#include "structures/partitions/map_readers.h"

namespace {

std::string nameOf(const MapPartition& partition) {
    return "partition " + std::to_string(partition.number);
}

std::uint64_t endOf(const MapPartition& partition) {
    return partition.start + partition.sectors;  // one past its last sector
}

// Overlaps among the partitions, found in one sweep in the order of their starts.
void findOverlaps(std::vector<const MapPartition*> partitions, std::string& found) {
    std::sort(partitions.begin(), partitions.end(),
              [](const MapPartition* a, const MapPartition* b) { return a->start < b->start; });
    const MapPartition* reaching = nullptr;  // the one that ends furthest so far
    for (const MapPartition* partition : partitions) {
        if (partition->sectors == 0) continue;
        if (reaching != nullptr && partition->start < endOf(*reaching)) {
            found += (found.empty() ? "" : "; ") + nameOf(*reaching) + " and " +
                     nameOf(*partition) + " share sectors from " + std::to_string(partition->start);
        }
        if (reaching == nullptr || endOf(*partition) > endOf(*reaching)) reaching = partition;
    }
}

}  // namespace

std::uint64_t lastUsableOnDrive(const PartitionMap& map) {
    std::uint64_t array = 0;
    for (const GptEntryArray& entries : map.entryArrays) array = std::max(array, entries.sectors);
    const std::uint64_t tail = array + 1;  // the backup entry array and header
    return map.sectorCount > tail + 1 ? map.sectorCount - 1 - tail : 0;
}

void checkPartitionPlaces(PartitionMap& map) {
    if (map.partitions.empty()) return;
    std::string past;
    for (const MapPartition& partition : map.partitions) {
        if (endOf(partition) > map.sectorCount || endOf(partition) < partition.start) {
            past += (past.empty() ? "" : "; ") + nameOf(partition) + " ends at sector " +
                    std::to_string(endOf(partition) - 1);
        }
    }
    map.checks.push_back(
        {"partitions lie within the drive", past.empty(),
         past.empty()
             ? "all of them end by the drive's last sector, " + std::to_string(map.sectorCount - 1)
             : past + ", past the drive's last sector, " + std::to_string(map.sectorCount - 1)});

    // The primaries (the extended partition among them) against each other,
    // the logical partitions against each other and their extended partition.
    std::vector<const MapPartition*> primaries;
    std::vector<const MapPartition*> logicals;
    const MapPartition* extended = nullptr;
    for (const MapPartition& partition : map.partitions) {
        const bool logical = map.label == "dos" && partition.number >= 5;
        (logical ? logicals : primaries).push_back(&partition);
        if (partition.extended && extended == nullptr) extended = &partition;
    }
    std::string overlaps;
    findOverlaps(primaries, overlaps);
    findOverlaps(logicals, overlaps);
    for (const MapPartition* logical : logicals) {
        if (extended != nullptr &&
            (logical->start < extended->start || endOf(*logical) > endOf(*extended))) {
            overlaps += (overlaps.empty() ? "" : "; ") + nameOf(*logical) +
                        " reaches outside the extended partition";
        }
    }
    map.checks.push_back(
        {"partitions do not overlap", overlaps.empty(),
         overlaps.empty() ? "each sector belongs to one partition at most" : overlaps});
    if (map.firstLba && map.lastLba) {
        // A header that claims more sectors than the drive has is held to the drive.
        const std::uint64_t first = *map.firstLba;
        const std::uint64_t last = std::min(*map.lastLba, lastUsableOnDrive(map));
        std::string outside;
        for (const MapPartition& partition : map.partitions) {
            if (partition.start < first || endOf(partition) - 1 > last) {
                outside += (outside.empty() ? "" : "; ") + nameOf(partition);
            }
        }
        const std::string range =
            "sectors " + std::to_string(first) + " to " + std::to_string(last);
        map.checks.push_back({"partitions lie in the usable sectors", outside.empty(),
                              outside.empty() ? "all of them lie in " + range
                                              : outside + " reach outside " + range});
    }
}
