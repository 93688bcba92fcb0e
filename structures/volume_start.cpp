/*
 * Describes a drive sector as the start of a volume when the partition map puts one there.
 * volumeAt finds the place by comparing byte positions, since lba counts in the drive's sectors
 * and the partitions in the map's. identifyVolume then examines that place through a source with
 * the map's sector size, and its answer becomes notes, with a field for the signature when that
 * lies inside the sector.
 */
#include "structures/volume_start.h"

#include <string>

#include "structures/model/byte_fields.h"
#include "structures/model/field_words.h"
#include "structures/model/rescaled_sector_source.h"
#include "structures/volumes/volume.h"

namespace {

struct VolumePlace {
    std::uint64_t start = 0;  // in the map's sectors
    std::uint64_t sectors = 0;
};

// The volume whose first drive sector is lba, where the map puts one.
std::optional<VolumePlace> volumeAt(const SectorSource& source, const PartitionMap& map,
                                    std::uint64_t lba) {
    const std::uint32_t driveSize = source.sectorSize();
    if (map.label.empty()) {
        // With equal sector sizes the drive's own count serves as the volume's length in the map's
        // sectors.
        if (lba == 0 && map.sectorSize == driveSize) return VolumePlace{0, source.sectorCount()};
        return std::nullopt;
    }
    for (const MapPartition& p : map.partitions) {
        if (p.extended || p.sectors == 0) continue;
        const std::uint64_t byte = p.start * map.sectorSize;
        // Dividing back catches a product that wrapped past 64 bits. The second test drops a
        // partition that starts inside a drive sector: with 512-byte table sectors on a 4096-byte
        // drive, start 2048 is drive sector 256, while start 63 is byte 32256, 3584 bytes into a
        // sector.
        if (byte / map.sectorSize != p.start || byte % driveSize != 0) continue;
        if (byte / driveSize == lba) return VolumePlace{p.start, p.sectors};
    }
    return std::nullopt;
}

// libblkid's usage, said where the windows have words for it ("filesystem",
// "crypto", "raid", "other"), else as it is.
Words usageWords(const std::string& usage) {
    if (usage == "filesystem") return say(SV_WORDS("volume", "filesystem"));
    if (usage == "crypto") return say(SV_WORDS("volume", "crypto"));
    if (usage == "raid") return say(SV_WORDS("volume", "raid"));
    if (usage == "other") return say(SV_WORDS("volume", "other"));
    return literal(usage);
}

}  // namespace

std::optional<Structure> describeVolumeStart(const SectorSource& source, const PartitionMap& map,
                                             std::uint64_t lba,
                                             const std::vector<std::uint8_t>& sector) {
    const std::uint32_t driveSize = source.sectorSize();
    // Both sizes are divisors further on, and the signature's field is cut from sector, which must
    // be exactly one drive sector.
    if (driveSize == 0 || map.sectorSize == 0 || sector.size() != driveSize) return std::nullopt;
    const auto place = volumeAt(source, map, lba);
    if (!place) return std::nullopt;
    const RescaledSectorSource layout(source, map.sectorSize);
    // place counts in the map's sectors, so the source read must count in them too.
    const SectorSource& in =
        map.sectorSize == driveSize ? source : static_cast<const SectorSource&>(layout);
    const FileSystemInfo info = identifyVolume(in, place->start, place->sectors);

    Structure s;
    s.sectorSize = driveSize;
    // With neither a name nor a problem there is nothing to tell. A problem alone gives a
    // structure whose kind is left at its default.
    if (info.kind.empty()) {
        if (!info.problem) return std::nullopt;
        s.notes.push_back(*info.problem);  // unnamed: what could not be read says why
        return s;
    }
    s.kind = StructureKind::Volume;
    s.notes.push_back(
        say(SV_WORDS("volume", "a volume of type %1 starts here"), {literal(info.kind)}));
    if (!info.usage.empty())
        s.notes.push_back(say(SV_WORDS("volume", "usage: %1"), {usageWords(info.usage)}));
    // Added for an empty label too, unlike the usage, UUID and version.
    s.notes.push_back(say(SV_WORDS("fat", "volume label %1"), {labelWords(info.label)}));
    if (!info.uuid.empty())
        s.notes.push_back(say(SV_WORDS("volume", "UUID %1"), {literal(info.uuid)}));
    if (!info.version.empty())
        s.notes.push_back(say(SV_WORDS("volume", "version %1"), {literal(info.version)}));
    if (info.magicOffset && !info.magic.empty()) {
        const std::uint64_t at = *info.magicOffset;
        const auto length = static_cast<std::uint32_t>(info.magic.size());
        const ByteFields bytes(sector);
        // The offset is compared before it is narrowed to 32 bits, so a large one cannot be cut
        // down to a small one. The ext signature at byte 1080 fits a 4096-byte sector; with
        // 512-byte sectors the note points to sector lba + 2.
        if (at < driveSize && bytes.holds(static_cast<std::uint32_t>(at), length)) {
            bytes.add(s, literal("SBMAGIC"), static_cast<std::uint32_t>(at), length,
                      say(SV_WORDS("volume", "the %1 signature"), {literal(info.kind)}));
        } else {
            s.notes.push_back(
                say(SV_WORDS("volume", "its signature lies at byte %1 of the volume, in sector %2"),
                    {numeral(at), numeral(lba + at / driveSize)}));
        }
    }
    if (info.problem) s.notes.push_back(*info.problem);
    s.volume = info;
    return s;
}
