#include "structures/volumes/file_system_sectors.h"

#include <string>
#include <utility>
#include <vector>

#include "structures/model/byte_fields.h"
#include "structures/model/sector_bytes.h"
#include "structures/volumes/boot_copies.h"
#include "structures/volumes/exfat_boot.h"
#include "structures/volumes/ext_superblock.h"
#include "structures/volumes/fat_boot.h"
#include "structures/volumes/ntfs_boot.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::optional<Bytes> readSector(const SectorSource& source, std::uint64_t lba) {
    return readBytes(source, lba, source.sectorSize());
}

// The sector distance drive-sector-wise of units × unitBytes, when whole.
std::optional<std::uint64_t> distance(std::uint64_t units, std::uint64_t unitBytes,
                                      std::uint32_t sectorSize) {
    return driveSectorAt(0, units, unitBytes, sectorSize);
}

// Checks self against the copy at otherLba, decoded by decode when it
// passes looksLike.
template <typename LooksLike, typename Decode>
void checkOtherCopy(const SectorSource& source, Structure& self, std::uint64_t otherLba,
                    const Words& what, LooksLike looksLike, Decode decode,
                    std::initializer_list<std::string_view> leftOut = {}) {
    if (otherLba >= source.sectorCount()) {
        self.checks.push_back(missingCopy(self.copy, otherLba, MissingCopy::PastTheEnd));
        return;
    }
    const auto other = readSector(source, otherLba);
    if (!other) {
        self.checks.push_back(missingCopy(self.copy, otherLba, MissingCopy::Unreadable));
    } else if (!looksLike(*other)) {
        self.checks.push_back(missingCopy(self.copy, otherLba, MissingCopy::NotThere, what));
    } else {
        self.checks.push_back(compareCopies(self, decode(*other), otherLba, leftOut));
    }
}

// The FAT32 boot sector whose BPB_BkBootSec names lba as its backup, and
// where it lies. The primary says where its backup is: the backup's own
// fields may be the damaged ones, so 6 (where formatters put it) is tried
// besides what it says itself.
std::optional<std::pair<std::uint64_t, Bytes>> primaryOf(const SectorSource& source,
                                                         std::uint64_t lba, const Bytes& sector) {
    const std::uint32_t size = source.sectorSize();
    const FatLayout own = fatLayoutOf(sector);
    const std::uint16_t says = ByteFields(sector).u16(50);
    std::vector<std::optional<std::uint64_t>> offsets{distance(6, own.bytesPerSector, size), 6};
    if (own.fat32Layout && says != 0 && says != 0xFFFF) {
        offsets.insert(offsets.begin(), distance(says, own.bytesPerSector, size));
    }
    for (const auto& offset : offsets) {
        if (!offset || *offset == 0 || *offset > lba) continue;
        auto before = readSector(source, lba - *offset);
        if (!before || !looksLikeFatBoot(*before)) continue;
        const FatLayout layout = fatLayoutOf(*before);
        const std::uint16_t backupAt = ByteFields(*before).u16(50);
        if (layout.fat32Layout && distance(backupAt, layout.bytesPerSector, size) == offset) {
            return std::pair{lba - *offset, std::move(*before)};
        }
    }
    return std::nullopt;
}

// A backup is of the volume its primary describes: where the primary's
// cluster count holds, the backup's kind is the primary's, and a count of
// its own that says otherwise is damage.
void kindFromPrimary(Structure& backup, const Bytes& sector, const Bytes& primary,
                     std::uint64_t primaryLba) {
    const FatLayout theirs = fatLayoutOf(primary);
    if (!theirs.reckoned || theirs.kind == backup.kind) return;
    const FatLayout own = fatLayoutOf(sector);
    backup.kind = theirs.kind;
    for (Check& check : backup.checks) {
        if (check.id != CheckId::FatClusterCount) continue;
        check.passed = false;
        check.detail = say(
            SV_WORDS("fat",
                     "%1 data clusters would make it %2; the primary at "
                     "sector %3 has %4: %5"),
            {numeral(own.clusters), literal(std::string(kindName(own.kind))), numeral(primaryLba),
             numeral(theirs.clusters), literal(std::string(kindName(theirs.kind)))});
    }
    std::erase_if(backup.notes, saysLabelStringDisagrees);
}

// FAT32 keeps its backup BPB_BkBootSec sectors on; FAT12 and FAT16 keep none.
Structure describeFat(const SectorSource& source, std::uint64_t lba, const Bytes& sector) {
    const std::uint32_t size = source.sectorSize();
    const auto compare = [&](Structure& s, std::uint64_t other, const VolumePosition& otherAt) {
        // Once found, the other copy is compared field by field, whatever it says.
        checkOtherCopy(
            source, s, other, say(SV_WORDS("gpt", "FAT boot sector")),
            [](const Bytes& bytes) { return looksLikeFatBoot(bytes); },
            [&](const Bytes& bytes) { return decodeFatBoot(bytes, size, otherAt); });
    };
    if (auto primary = primaryOf(source, lba, sector)) {
        const std::uint64_t start = primary->first;
        Structure s = decodeFatBoot(sector, size, {lba, start, Copy::Backup});
        kindFromPrimary(s, sector, primary->second, start);
        compare(s, start, {start, start, Copy::Primary});
        return s;
    }
    const FatLayout layout = fatLayoutOf(sector);
    const std::uint16_t backupAt = ByteFields(sector).u16(50);
    Structure s = decodeFatBoot(sector, size, {lba, lba, Copy::Primary});
    if (!layout.fat32Layout || backupAt == 0 || backupAt == 0xFFFF) return s;
    const auto offset = distance(backupAt, layout.bytesPerSector, size);
    if (!offset || *offset == 0 || *offset > UINT64_MAX - lba) return s;
    compare(s, lba + *offset, {lba + *offset, lba, Copy::Backup});
    return s;
}

// A file-system sector spans one drive sector or several: 512 to 4096
// bytes on a drive of 512 (a disk of 4096-byte sectors imaged and read as
// 512).
constexpr std::uint64_t kMaxSpan = 4096 / 512;

// FSInfo follows its boot sector (BPB_FSInfo is 1 wherever a tool writes it),
// and the backup FSInfo follows the backup boot sector.
Structure describeFsInfo(const SectorSource& source, std::uint64_t lba, const Bytes& sector) {
    const std::uint32_t size = source.sectorSize();
    for (std::uint64_t span = 1; span <= kMaxSpan && span <= lba; span *= 2) {
        const auto boot = readSector(source, lba - span);
        if (!boot || !looksLikeFatBoot(*boot)) continue;
        const FatLayout layout = fatLayoutOf(*boot);
        if (!layout.fat32Layout || ByteFields(*boot).u16(48) != 1 ||
            distance(1, layout.bytesPerSector, size) != span) {
            continue;
        }
        const Structure owner = describeFat(source, lba - span, *boot);
        Structure s = decodeFsInfo(sector, size, {lba, lba - span, owner.copy});
        const Words bootAt = numeral(lba - span);
        s.notes.push_back(
            owner.copy == Copy::Primary
                ? say(SV_WORDS("fat", "FSInfo of the primary boot sector at sector %1"), {bootAt})
                : say(SV_WORDS("fat", "FSInfo of the backup boot sector at sector %1"), {bootAt}));
        return s;
    }
    Structure s = decodeFsInfo(sector, size, {lba, lba, Copy::Primary});
    s.notes.push_back(say(SV_WORDS("fat", "no FAT32 boot sector before it that names it")));
    return s;
}

// NTFS keeps its backup in the volume's last sector, TotalSectors on.
Structure describeNtfs(const SectorSource& source, std::uint64_t lba, const Bytes& sector) {
    const std::uint32_t size = source.sectorSize();
    const NtfsLayout layout = ntfsLayoutOf(sector);
    const auto offset = distance(layout.totalSectors, layout.bytesPerSector, size);
    const auto sameVolume = [&](const Bytes& other) {
        return looksLikeNtfsBoot(other) && ntfsLayoutOf(other).totalSectors == layout.totalSectors;
    };
    VolumePosition at{lba, lba, Copy::Primary};
    if (offset && *offset != 0 && lba >= *offset) {
        const auto before = readSector(source, lba - *offset);
        if (before && sameVolume(*before)) at = {lba, lba - *offset, Copy::Backup};
    }
    Structure s = decodeNtfsBoot(sector, size, at);
    if (!offset || *offset == 0) return s;
    if (at.copy == Copy::Primary && *offset > UINT64_MAX - lba) return s;
    const std::uint64_t other = at.copy == Copy::Primary ? lba + *offset : at.volumeStart;
    const VolumePosition otherAt{other, at.volumeStart,
                                 at.copy == Copy::Primary ? Copy::Backup : Copy::Primary};
    checkOtherCopy(
        source, s, other, say(SV_WORDS("gpt", "NTFS boot sector")),
        [](const Bytes& bytes) { return looksLikeNtfsBoot(bytes); },
        [&](const Bytes& bytes) { return decodeNtfsBoot(bytes, size, otherAt); });
    return s;
}

// The drive sectors an exFAT boot region spans, in the boot sector's sectors.
std::uint64_t exfatRegionSectors(const Bytes& boot, std::uint32_t driveSectorSize) {
    const std::uint32_t size = exfatSectorSize(boot);
    return distance(kExfatBootRegionSectors, size == 0 ? driveSectorSize : size, driveSectorSize)
        .value_or(kExfatBootRegionSectors);
}

// Whether the exFAT boot sector at lba opens the backup region: the main
// region lies 12 sectors before it.
VolumePosition exfatPosition(const SectorSource& source, std::uint64_t lba, const Bytes& boot) {
    const std::uint64_t region = exfatRegionSectors(boot, source.sectorSize());
    if (lba >= region) {
        const auto before = readSector(source, lba - region);
        if (before && looksLikeExfatBoot(*before)) return {lba, lba - region, Copy::Backup};
    }
    return {lba, lba, Copy::Primary};
}

Structure describeExfat(const SectorSource& source, std::uint64_t lba, const Bytes& sector) {
    const std::uint32_t size = source.sectorSize();
    const VolumePosition at = exfatPosition(source, lba, sector);
    Structure s = decodeExfatBoot(sector, size, at);
    const std::uint32_t exfatSize = exfatSectorSize(sector);
    if (exfatSize != 0) {
        const auto region = readBytes(source, lba, std::uint64_t{exfatSize} * 12);
        if (region) {
            const std::span<const std::uint8_t> bytes(*region);
            s.checks.push_back(
                exfatChecksumCheck(bytes.subspan(std::size_t{exfatSize} * 11), bytes, exfatSize));
        } else {
            s.checks.push_back({CheckId::ExfatBootChecksum,
                                say(SV_WORDS("fat", "boot region checksum")), false,
                                say(SV_WORDS("fat", "the boot region cannot be read"))});
        }
    }
    const std::uint64_t region = exfatRegionSectors(sector, size);
    const std::uint64_t other = at.copy == Copy::Primary ? lba + region : at.volumeStart;
    const VolumePosition otherAt{other, other,
                                 at.copy == Copy::Primary ? Copy::Backup : Copy::Primary};
    // The main region's flags and use change as the volume is used; the
    // backup keeps them as they were written.
    checkOtherCopy(
        source, s, other, say(SV_WORDS("gpt", "exFAT boot sector")),
        [](const Bytes& bytes) { return looksLikeExfatBoot(bytes); },
        [&](const Bytes& bytes) { return decodeExfatBoot(bytes, size, otherAt); },
        {"VolumeFlags", "PercentInUse"});
    return s;
}

// An extended boot sector (1 to 8) or the checksum sector (11) of an exFAT
// boot region: the drive sector that ends one of those sectors.
std::optional<Structure> describeExfatRegionSector(const SectorSource& source, std::uint64_t lba,
                                                   const Bytes& sector) {
    const std::uint32_t size = source.sectorSize();
    const bool extended = hasExtendedBootSignature(sector);
    const bool checksum = repeatsOneValue(sector);
    if (!extended && !checksum) return std::nullopt;
    const std::uint64_t back =
        std::min<std::uint64_t>(lba, (kExfatChecksumSector + 1) * kMaxSpan - 1);
    if (back == 0) return std::nullopt;
    const auto before = readBytes(source, lba - back, back * size);
    if (!before) return std::nullopt;
    const std::span<const std::uint8_t> bytes(*before);
    // The nearest boot sector before it opens its region.
    for (std::uint64_t k = 1; k <= back; ++k) {
        const auto boot = bytes.subspan((back - k) * size, size);
        if (!looksLikeExfatBoot(boot)) continue;
        const std::uint32_t exfatSize = exfatSectorSize(boot);
        if (exfatSize < size || exfatSize % size != 0) return std::nullopt;
        const std::uint64_t span = exfatSize / size;
        if ((k + 1) % span != 0) return std::nullopt;
        const std::uint64_t index = (k + 1) / span - 1;
        const Bytes bootBytes(boot.begin(), boot.end());
        VolumePosition at = exfatPosition(source, lba - k, bootBytes);
        at.lba = lba;
        at.volumeStart = lba - k;
        std::optional<Structure> s;
        if (index == kExfatChecksumSector && checksum) {
            const auto region = bytes.subspan((back - k) * size, std::size_t{exfatSize} * index);
            s = decodeExfatChecksum(sector, region, exfatSize, at);
        } else if (index >= 1 && index <= 8 && extended) {
            s = decodeExfatExtendedBoot(sector, size, at);
            s->notes.push_back(say(SV_WORDS("fat",
                                            "extended boot sector %1 of the exFAT boot "
                                            "region at sector %2"),
                                   {numeral(index), numeral(lba - k)}));
        }
        if (s && span > 1) {
            s->notes.push_back(say(SV_WORDS("fat", "the last %1 bytes of a %2-byte exFAT sector"),
                                   {numeral(size), numeral(exfatSize)}));
        }
        return s;
    }
    return std::nullopt;
}

// The superblock's copy is its block group: group 0 holds the primary.
std::optional<Structure> describeExt(const SectorSource& source, std::uint64_t lba,
                                     const Bytes& sector) {
    const std::uint32_t size = source.sectorSize();
    for (const std::uint32_t base : {extSuperblockBase(size), 0u}) {
        if (!looksLikeExtSuperblock(sector, base)) continue;
        const bool backup = ByteFields(sector, base).u16(90) != 0;
        VolumePosition at{lba, lba, backup ? Copy::Backup : Copy::Primary};
        const std::uint64_t before = kExtSuperblockOffset / size;
        if (!backup && lba >= before) at.volumeStart = lba - before;
        if (backup) at.volumeStart = lba;  // not known from this sector alone
        return decodeExtSuperblock(sector, base, size, at);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Structure> describeFileSystemSector(const SectorSource& source, std::uint64_t lba,
                                                  const std::vector<std::uint8_t>& sector) {
    if (source.sectorSize() == 0 || sector.size() != source.sectorSize()) return std::nullopt;
    if (looksLikeNtfsBoot(sector)) return describeNtfs(source, lba, sector);
    if (looksLikeExfatBoot(sector)) return describeExfat(source, lba, sector);
    if (looksLikeFatBoot(sector)) return describeFat(source, lba, sector);
    if (looksLikeFsInfo(sector)) return describeFsInfo(source, lba, sector);
    if (auto region = describeExfatRegionSector(source, lba, sector)) return region;
    return describeExt(source, lba, sector);
}
