#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/sector_address.h"
#include "cli/structure_output.h"
#include "disk/chs.h"
#include "disk/sector_reader.h"
#include "structures/describe.h"
#include "structures/reader_sector_source.h"

namespace {

// "fat32 boot sector (backup)", "an MBR", "unknown": the heading's words.
std::string kindText(const Structure& structure) {
    std::string text(kindName(structure.kind));
    if (structure.kind != StructureKind::Unknown)
        text += std::string(", ") + std::string(copyName(structure.copy));
    return text;
}

}  // namespace

int runExplainCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                      std::ostream& err) {
    const auto selected = selectDrive(drives, line.drive, err);
    if (!selected) return kExitFailure;
    const DriveState& state = selected->state;
    const std::string drive = describeDrive(drives, state.DevicePath);
    const auto address = sectorAddressOf(drives, *selected, line, err);
    if (!address) return kExitUsage;
    const std::uint64_t lba = *address;
    if (lba >= selected->sectors) {
        err << "sectorview-cli: cannot read sector " << lba << " of " << drive << ": "
            << lastSectorText(selected->sectors) << '\n';
        return kExitFailure;
    }

    const SectorReader reader(drives.device, state);
    const ReaderSectorSource source(reader, state.BytesPerSector, selected->sectors);
    std::vector<std::uint8_t> sector;
    std::string why;
    if (!source.read(lba, 1, sector, why)) {
        err << "sectorview-cli: cannot read sector " << lba << " of " << drive
            << (why.empty() ? "" : ": " + why) << '\n';
        return kExitFailure;
    }
    const Structure structure = describeSector(source, lba, sector);
    const Chs chs = LbaToChs(state, lba);

    if (line.json) {
        nlohmann::ordered_json json{{"drive", state.DevicePath},
                                    {"lba", lba},
                                    {"cylinder", chs.cylinder},
                                    {"head", chs.head},
                                    {"sector", chs.sector}};
        json.update(structureJson(structure));
        out << json.dump(2) << '\n';
    } else {
        out << "Sector " << lba << " (cylinder " << chs.cylinder << ", head " << chs.head
            << ", sector " << chs.sector << ") of " << drive << ": " << kindText(structure) << '\n';
        writeStructureText(out, structure);
    }
    return out ? kExitOk : kExitFailure;
}
