#include "structures/volume_start.h"

#include <string>

#include "structures/model/byte_fields.h"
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
        if (lba == 0 && map.sectorSize == driveSize) return VolumePlace{0, source.sectorCount()};
        return std::nullopt;
    }
    for (const MapPartition& p : map.partitions) {
        if (p.extended || p.sectors == 0) continue;
        const std::uint64_t byte = p.start * map.sectorSize;
        if (byte / map.sectorSize != p.start || byte % driveSize != 0) continue;
        if (byte / driveSize == lba) return VolumePlace{p.start, p.sectors};
    }
    return std::nullopt;
}

}  // namespace

std::optional<Structure> describeVolumeStart(const SectorSource& source, const PartitionMap& map,
                                             std::uint64_t lba,
                                             const std::vector<std::uint8_t>& sector) {
    const std::uint32_t driveSize = source.sectorSize();
    if (driveSize == 0 || map.sectorSize == 0 || sector.size() != driveSize) return std::nullopt;
    const auto place = volumeAt(source, map, lba);
    if (!place) return std::nullopt;
    const RescaledSectorSource layout(source, map.sectorSize);
    const SectorSource& in =
        map.sectorSize == driveSize ? source : static_cast<const SectorSource&>(layout);
    const FileSystemInfo info = identifyVolume(in, place->start, place->sectors);

    Structure s;
    s.sectorSize = driveSize;
    if (info.kind.empty()) {
        if (info.problem.empty()) return std::nullopt;
        s.notes.push_back(info.problem);  // unnamed: what could not be read says why
        return s;
    }
    s.kind = StructureKind::Volume;
    s.notes.push_back("a volume of type " + info.kind + " starts here");
    if (!info.usage.empty()) s.notes.push_back("usage: " + info.usage);
    s.notes.push_back("volume label " + labelText(info.label));
    if (!info.uuid.empty()) s.notes.push_back("UUID " + info.uuid);
    if (!info.version.empty()) s.notes.push_back("version " + info.version);
    if (info.magicOffset && !info.magic.empty()) {
        const std::uint64_t at = *info.magicOffset;
        const auto length = static_cast<std::uint32_t>(info.magic.size());
        const ByteFields bytes(sector);
        if (at < driveSize && bytes.holds(static_cast<std::uint32_t>(at), length)) {
            bytes.add(s, "SBMAGIC", static_cast<std::uint32_t>(at), length,
                      "the " + info.kind + " signature");
        } else {
            s.notes.push_back("its signature lies at byte " + std::to_string(at) +
                              " of the volume, in sector " + std::to_string(lba + at / driveSize));
        }
    }
    if (!info.problem.empty()) s.notes.push_back(info.problem);
    s.volume = info;
    return s;
}
