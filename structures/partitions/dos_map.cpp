/*
 * Turns the used entries of an MBR into partitions 1 to 4, then walks the EBR chain of the first
 * extended one to add logical partitions from 5 up. Both paths build their partitions through
 * partitionOf and append to the same PartitionMap. A broken chain is no error to the caller: what
 * was found before the break stays in the map, and a single EbrChain check says why the walk
 * stopped.
 */
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "structures/model/read_failure.h"
#include "structures/partitions/map_readers.h"
#include "structures/partitions/partition_types.h"

namespace {

// No chain of a real disk comes near this; a longer one is damage.
constexpr std::size_t kMaxLogicals = 4096;

// The type byte as sfdisk writes it: lower-case hex without 0x.
std::string sfdiskType(std::uint8_t type) {
    char text[4];
    std::snprintf(text, sizeof text, "%x", type);
    return text;
}

// start must already be a drive sector: entry.start alone will not do, since in an EBR it counts
// from another sector.
MapPartition partitionOf(const MbrEntry& entry, std::uint32_t number, std::uint64_t start) {
    MapPartition partition;
    partition.number = number;
    partition.start = start;
    partition.sectors = entry.sectors;
    partition.type = sfdiskType(entry.type);
    partition.typeName = mbrTypeName(entry.type);
    partition.bootable = entry.status == 0x80;
    partition.extended = isExtendedType(entry.type);
    return partition;
}

// Follows the EBR chain of the extended partition, stopping where it loops,
// leaves the extended partition, cannot be read or holds no EBR.
void readChain(const SectorSource& source, const MapPartition& extended, PartitionMap& map) {
    const std::uint64_t first = extended.start;
    const std::uint64_t end = extended.start + extended.sectors;
    std::set<std::uint64_t> seen;
    std::uint32_t number = 5;
    std::uint64_t at = first;
    Check chain{CheckId::EbrChain, say(SV_WORDS("partition-table", "EBR chain")), true, {}};
    const auto stop = [&chain](Words why) {
        chain.passed = false;
        chain.detail = std::move(why);
    };
    while (true) {
        // Tested before the read, so a bad pointer never leads outside the extended partition. One
        // of zero sectors has end equal to first and stops here at once.
        if (at < first || at >= end) {
            stop(say(SV_WORDS("partition-table",
                              "the chain points to sector %1, outside the extended partition "
                              "(sectors %2 to %3); it is followed no further"),
                     {numeral(at), numeral(first), numeral(end - 1)}));
            break;
        }
        if (!seen.insert(at).second) {
            stop(say(SV_WORDS("partition-table",
                              "the chain loops: it comes back to the EBR at "
                              "sector %1; it is followed no further"),
                     {numeral(at)}));
            break;
        }
        // The current EBR is already in seen, so 4096 are read and the 4097th stops the walk.
        if (seen.size() > kMaxLogicals) {
            stop(say(SV_WORDS("partition-table",
                              "the chain runs past %1 EBRs; it is followed no further"),
                     {numeral(kMaxLogicals)}));
            break;
        }
        std::vector<std::uint8_t> sector;
        if (const auto read = source.read(at, 1, sector); !read) {
            stop(say(SV_WORDS("partition-table", "the EBR at sector %1 cannot be read: %2"),
                     {numeral(at), readFailureWords(read.failure())}));
            break;
        }
        const auto ebr = parseMbrTable(sector);
        if (!ebr) {
            stop(say(SV_WORDS("partition-table", "sector %1, where the chain points, holds no EBR"),
                     {numeral(at)}));
            break;
        }
        map.ebrs.push_back({at, first});
        const MbrEntry& logical = ebr->entries[0];
        // A logical's start counts from the EBR that holds it: an EBR at 12000 with start 63 gives
        // 12063. An unused first entry takes up no number, and the walk still goes on to the
        // second.
        if (logical.used())
            map.partitions.push_back(partitionOf(logical, number++, at + logical.start));
        const MbrEntry& next = ebr->entries[1];
        if (!next.used() || !isExtendedType(next.type)) break;
        // Unlike a logical's start, the link counts from the extended partition's start, not from
        // this EBR: with first 10000, at 12000 and next.start 5000, the next EBR is at 15000.
        at = first + next.start;
    }
    if (chain.passed) {
        chain.detail =
            seen.size() == 1
                ? say(SV_WORDS("partition-table", "1 EBR from sector %1, ending where it should"),
                      {numeral(first)})
                : say(SV_WORDS("partition-table", "%1 EBRs from sector %2, ending where it should"),
                      {numeral(seen.size()), numeral(first)});
    }
    map.checks.push_back(std::move(chain));
}

}  // namespace

void readDosMap(const SectorSource& source, const MbrTable& mbr, PartitionMap& map) {
    map.label = "dos";
    char id[16];
    std::snprintf(id, sizeof id, "0x%08x", mbr.diskId);
    map.id = id;
    // Copies, not pointers into map.partitions: readChain appends to that vector while it uses the
    // extended partition, and growth would leave a reference dangling.
    std::vector<MapPartition> extended;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const MbrEntry& entry = mbr.entries[i];
        if (!entry.used()) continue;
        // The number is the slot's, so empty slots leave gaps: entries in slots 1 and 3 become
        // partitions 1 and 3.
        map.partitions.push_back(partitionOf(entry, i + 1, entry.start));
        if (map.partitions.back().extended) extended.push_back(map.partitions.back());
    }
    if (extended.size() > 1) {
        map.notes.push_back(say(SV_WORDS("partition-table",
                                         "%1 extended partitions: only the "
                                         "first one's EBR chain is followed"),
                                {numeral(extended.size())}));
    }
    if (!extended.empty()) readChain(source, extended.front(), map);
}
