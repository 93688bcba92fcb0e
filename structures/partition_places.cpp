/*
 * Checks where a map's partitions lie and appends the results to map.checks: within the drive,
 * free of overlaps, and inside the usable sectors where the map gives both limits. Each check
 * gathers its complaints in one string, and an empty string means it passed. Primaries and
 * logicals are swept for overlaps separately, because a logical partition shares its sectors with
 * the extended one around it. A map without partitions gets no checks from here.
 */
#include <algorithm>
#include <vector>

#include "structures/map_readers.h"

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
    // Comparing with the furthest end, not the previous partition, finds overlaps behind a shorter
    // neighbour: with sectors 0-99, 10-19 and 50-59, the third clears the second but still lies in
    // the first. Each partition is reported at most once, so not every overlapping pair is listed.
    const MapPartition* reaching = nullptr;  // the one that ends furthest so far
    for (const MapPartition* partition : partitions) {
        // A partition of no sectors can share none, though its start may lie inside another.
        if (partition->sectors == 0) continue;
        if (reaching != nullptr && partition->start < endOf(*reaching)) {
            found += (found.empty() ? "" : "; ") + nameOf(*reaching) + " and " +
                     nameOf(*partition) + " share sectors from " + std::to_string(partition->start);
        }
        if (reaching == nullptr || endOf(*partition) > endOf(*reaching)) reaching = partition;
    }
}

}  // namespace

void checkPartitionPlaces(PartitionMap& map) {
    if (map.partitions.empty()) return;
    std::string past;
    for (const MapPartition& partition : map.partitions) {
        // The end is exclusive, so one equal to sectorCount still fits. The second test catches a
        // sum that wrapped past 64 bits and came out below the start.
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
    // Both lists point into map.partitions, which must not be resized while they are in use; only
    // map.checks grows here.
    std::vector<const MapPartition*> logicals;
    const MapPartition* extended = nullptr;
    for (const MapPartition& partition : map.partitions) {
        // In a "dos" map the numbers from 5 up are the logical partitions; under any other label
        // all partitions count as primaries.
        const bool logical = map.label == "dos" && partition.number >= 5;
        (logical ? logicals : primaries).push_back(&partition);
        if (partition.extended && extended == nullptr) extended = &partition;
    }
    std::string overlaps;
    // The list is passed by value, so the sort leaves this one in map order, and both sweeps
    // append to the same string.
    findOverlaps(primaries, overlaps);
    findOverlaps(logicals, overlaps);
    // The sweeps never compare a logical partition with the extended one, so its containment is
    // tested here, against the first extended partition found.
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
    // With either limit absent no check is added at all, rather than one that passes.
    if (map.firstLba && map.lastLba) {
        std::string outside;
        for (const MapPartition& partition : map.partitions) {
            // lastLba is itself usable, hence the 1 taken off the exclusive end: 10 sectors from
            // 34 end at 43, which a lastLba of 43 still allows.
            if (partition.start < *map.firstLba || endOf(partition) - 1 > *map.lastLba) {
                outside += (outside.empty() ? "" : "; ") + nameOf(partition);
            }
        }
        map.checks.push_back(
            {"partitions lie in the usable sectors", outside.empty(),
             outside.empty() ? "all of them lie in sectors " + std::to_string(*map.firstLba) +
                                   " to " + std::to_string(*map.lastLba)
                             : outside + " reach outside sectors " + std::to_string(*map.firstLba) +
                                   " to " + std::to_string(*map.lastLba)});
    }
}
