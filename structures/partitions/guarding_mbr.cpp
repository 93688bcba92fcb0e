/*
 * Judges the MBR that stands beside a GPT and records the outcome as checks on the partition map.
 * A protective MBR yields one check, its 0xEE entry against the drive's size; a hybrid MBR yields
 * two, its other entries against the partitions in the map and its used entries against each
 * other. The map must therefore hold its sector count and its GPT partitions before
 * checkGuardingMbr is called. A mismatch becomes a failed check with its numbers in words.
 */
#include <algorithm>
#include <vector>

#include "structures/model/field_words.h"
#include "structures/partitions/map_readers.h"

namespace {

constexpr std::uint8_t kGptType = 0xEE;
// An MBR entry counts 32-bit sectors: a larger drive is covered as far as it can be.
constexpr std::uint64_t kMbrReach = 0xFFFFFFFF;

// The last sector, inclusive, summed in 64 bits so that large 32-bit values do not wrap: start
// 2048 with 4294967295 sectors ends at 4294969342.
std::uint64_t lastOf(const MbrEntry& entry) {
    return std::uint64_t{entry.start} + entry.sectors - 1;
}

// The 0xEE entry of a protective MBR spans the drive from sector 1, as
// sfdisk ("PMBR size mismatch") and sgdisk expect.
Check coversTheDrive(const MbrEntry& entry, std::uint64_t sectorCount) {
    // Sector 0 is the MBR's own, so a drive of 1000 sectors calls for a count of 999.
    // checkGuardingMbr turns away drives of fewer than two sectors, which keeps this at 1 or more.
    const std::uint64_t size = std::min(sectorCount - 1, kMbrReach);
    const Words name = say(SV_WORDS("partition-table", "protective MBR covers the drive"));
    std::vector<Words> span{numeral(entry.start), numeral(lastOf(entry))};
    // Both values must match exactly: a count too large for the drive fails just as one too small
    // does.
    if (entry.start == 1 && entry.sectors == size) {
        return {CheckId::ProtectiveMbrCoversDrive, name, true,
                size == sectorCount - 1
                    ? say(SV_WORDS("partition-table",
                                   "its type 0xEE entry covers sectors %1 to %2, the whole drive"),
                          std::move(span))
                    : say(SV_WORDS("partition-table",
                                   "its type 0xEE entry covers sectors %1 to "
                                   "%2, as far as an MBR entry reaches"),
                          std::move(span))};
    }
    span.push_back(numeral(sectorCount - 1));
    return {CheckId::ProtectiveMbrCoversDrive, name, false,
            say(SV_WORDS("partition-table",
                         "its type 0xEE entry covers sectors %1 to %2; the "
                         "drive's last sector is %3"),
                std::move(span))};
}

// Each entry beside the 0xEE one gives a GPT partition, start and size alike,
// and no two entries share a sector: what sgdisk -v holds a hybrid MBR to.
void checkHybrid(const MbrTable& mbr, PartitionMap& map) {
    // The entries as they match, or only those that do not: one kind of item a list.
    std::optional<Words> matched, unmatched;
    for (std::size_t i = 0; i < mbr.entries.size(); ++i) {
        const MbrEntry& entry = mbr.entries[i];
        // An empty slot gives nothing to match, and the 0xEE entry stands for the GPT as a whole.
        // hybrid() has found at least one other used entry, so one of the two lists gets an item.
        if (!entry.used() || entry.type == kGptType) continue;
        const auto gpt = std::find_if(
            map.partitions.begin(), map.partitions.end(), [&entry](const MapPartition& p) {
                // An entry with a partition's start but another length counts as unmatched.
                return p.start == entry.start && p.sectors == entry.sectors;
            });
        const Words number = numeral(i + 1);
        const Words first = numeral(entry.start);
        const Words last = numeral(lastOf(entry));
        if (gpt != map.partitions.end()) {
            addToList(matched,
                      say(SV_WORDS("partition-table",
                                   "entry %1 gives partition %2 of the GPT: sectors %3 to %4"),
                          {number, numeral(gpt->number), first, last}));
        } else {
            addToList(unmatched, say(SV_WORDS("partition-table",
                                              "entry %1 gives no partition of "
                                              "the GPT: type %2, sectors %3 to "
                                              "%4"),
                                     {number, literal(hexNumber(entry.type, 2)), first, last}));
        }
    }
    // One unmatched entry fails the check, and the matched ones then go unsaid.
    map.checks.push_back({CheckId::HybridMbrEntriesMatchGpt,
                          say(SV_WORDS("partition-table", "hybrid MBR entries match the GPT")),
                          !unmatched, unmatched ? *unmatched : matched.value_or(literal(""))});

    std::optional<Words> shared;
    for (std::size_t i = 0; i < mbr.entries.size(); ++i) {
        // Starting past i compares each pair once; the 0xEE entry takes part here too.
        for (std::size_t j = i + 1; j < mbr.entries.size(); ++j) {
            const MbrEntry& a = mbr.entries[i];
            const MbrEntry& b = mbr.entries[j];
            // Inclusive ranges are apart only when one starts after the other ends: 1 to 2047 and
            // 2048 to 4095 share nothing, while 1 to 2048 and 2048 to 4095 share sector 2048, the
            // later of the two starts. Unused entries drop out first, as lastOf needs a count
            // above zero.
            if (!a.used() || !b.used() || a.start > lastOf(b) || b.start > lastOf(a)) continue;
            addToList(shared, say(SV_WORDS("partition-table", "%1 and %2 share sectors from %3"),
                                  {say(SV_WORDS("partition-table", "entry %1"), {numeral(i + 1)}),
                                   say(SV_WORDS("partition-table", "entry %1"), {numeral(j + 1)}),
                                   numeral(std::max(a.start, b.start))}));
        }
    }
    map.checks.push_back(
        {CheckId::HybridMbrEntriesOverlapFree,
         say(SV_WORDS("partition-table", "hybrid MBR entries do not overlap")), !shared,
         shared ? *shared : say(SV_WORDS("partition-table", "no two entries share a sector"))});
}

}  // namespace

void checkGuardingMbr(const MbrTable& mbr, PartitionMap& map) {
    if (!mbr.protective() || map.sectorCount < 2) return;
    // A hybrid table is protective() as well, so it has to be told apart before the size check,
    // which it does not get.
    if (mbr.hybrid()) {
        checkHybrid(mbr, map);
        return;
    }
    for (const MbrEntry& entry : mbr.entries) {
        if (entry.type == kGptType) {
            map.checks.push_back(coversTheDrive(entry, map.sectorCount));
            break;
        }
    }
}
