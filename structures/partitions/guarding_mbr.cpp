#include <algorithm>
#include <vector>

#include "structures/model/byte_fields.h"
#include "structures/partitions/map_readers.h"

namespace {

constexpr std::uint8_t kGptType = 0xEE;
// An MBR entry counts 32-bit sectors: a larger drive is covered as far as it can be.
constexpr std::uint64_t kMbrReach = 0xFFFFFFFF;

std::uint64_t lastOf(const MbrEntry& entry) {
    return std::uint64_t{entry.start} + entry.sectors - 1;
}

// The 0xEE entry of a protective MBR spans the drive from sector 1, as
// sfdisk ("PMBR size mismatch") and sgdisk expect.
Check coversTheDrive(const MbrEntry& entry, std::uint64_t sectorCount) {
    const std::uint64_t size = std::min(sectorCount - 1, kMbrReach);
    const std::string span = "its type 0xEE entry covers sectors " + std::to_string(entry.start) +
                             " to " + std::to_string(lastOf(entry));
    if (entry.start == 1 && entry.sectors == size) {
        return {"protective MBR covers the drive", true,
                span + (size == sectorCount - 1 ? ", the whole drive"
                                                : ", as far as an MBR entry reaches")};
    }
    return {"protective MBR covers the drive", false,
            span + "; the drive's last sector is " + std::to_string(sectorCount - 1)};
}

// Each entry beside the 0xEE one gives a GPT partition, start and size alike,
// and no two entries share a sector: what sgdisk -v holds a hybrid MBR to.
void checkHybrid(const MbrTable& mbr, PartitionMap& map) {
    // The entries as they match, or only those that do not: one kind of item a list.
    std::string matched, unmatched;
    for (std::size_t i = 0; i < mbr.entries.size(); ++i) {
        const MbrEntry& entry = mbr.entries[i];
        if (!entry.used() || entry.type == kGptType) continue;
        const auto gpt = std::find_if(
            map.partitions.begin(), map.partitions.end(), [&entry](const MapPartition& p) {
                return p.start == entry.start && p.sectors == entry.sectors;
            });
        const std::string where =
            "sectors " + std::to_string(entry.start) + " to " + std::to_string(lastOf(entry));
        const std::string name = "entry " + std::to_string(i + 1);
        std::string& list = gpt != map.partitions.end() ? matched : unmatched;
        list += (list.empty() ? "" : "; ") + name;
        if (gpt != map.partitions.end()) {
            list += " gives partition " + std::to_string(gpt->number) + " of the GPT: " + where;
        } else {
            list +=
                " gives no partition of the GPT: type " + hexNumber(entry.type, 2) + ", " + where;
        }
    }
    map.checks.push_back({"hybrid MBR entries match the GPT", unmatched.empty(),
                          unmatched.empty() ? matched : unmatched});

    std::string shared;
    for (std::size_t i = 0; i < mbr.entries.size(); ++i) {
        for (std::size_t j = i + 1; j < mbr.entries.size(); ++j) {
            const MbrEntry& a = mbr.entries[i];
            const MbrEntry& b = mbr.entries[j];
            if (!a.used() || !b.used() || a.start > lastOf(b) || b.start > lastOf(a)) continue;
            shared += (shared.empty() ? "" : "; ") + std::string("entry ") + std::to_string(i + 1) +
                      " and entry " + std::to_string(j + 1) + " share sectors from " +
                      std::to_string(std::max(a.start, b.start));
        }
    }
    map.checks.push_back({"hybrid MBR entries do not overlap", shared.empty(),
                          shared.empty() ? "no two entries share a sector" : shared});
}

}  // namespace

void checkGuardingMbr(const MbrTable& mbr, PartitionMap& map) {
    if (!mbr.protective() || map.sectorCount < 2) return;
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
