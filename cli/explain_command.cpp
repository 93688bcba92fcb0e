/*
 * Reads one addressed sector, works out which structure it holds and prints that as text or as one
 * JSON object. The source that reads the sector is also handed to describeSector, together with
 * the bytes already read. An address that cannot be resolved ends with the exit code it carries, a
 * failed read with kExitFailure. An unknown structure is still an answer and does not change the
 * exit code.
 */
#include <vector>

#include "cli/addressed_sector.h"
#include "cli/commands.h"
#include "cli/error_line.h"
#include "cli/exit_codes.h"
#include "cli/json_output.h"
#include "cli/sector_options.h"
#include "cli/structure_output.h"
#include "disk/chs.h"
#include "disk/sector_reader.h"
#include "structures/describe.h"
#include "structures/model/reader_sector_source.h"

namespace {

// "fat32 boot sector (backup)", "an MBR", "unknown": the heading's words.
std::string kindText(const Structure& structure) {
    std::string text = kindName(structure);
    if (structure.kind != StructureKind::Unknown)
        text += std::string(", ") + std::string(copyName(structure.copy));
    return text;
}

}  // namespace

int runExplainCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                      std::ostream& err) {
    const auto target = addressedSectorOf(drives, line, err);
    if (!target) return target.kind().code;
    const SelectedDrive& selected = target->selected;
    const DriveState& state = selected.state;
    const std::string& drive = target->drive;
    const std::uint64_t lba = target->lba;

    const SectorReader reader(drives.device, state);
    const ReaderSectorSource source(reader, state.BytesPerSector, selected.sectors);
    std::vector<std::uint8_t> sector;
    if (const auto read = source.read(lba, 1, sector); !read) {
        errorLine(err) << "cannot read sector " << lba << " of " << drive
                       << (read.reason().empty() ? "" : ": " + read.reason()) << '\n';
        return kExitFailure;
    }
    const Structure structure = describeSector(source, lba, sector);
    // A sector after the last whole cylinder has no cylinder, head and sector.
    const bool inCylinders = lba < selected.sectorsInCylinders();
    const Chs chs = LbaToChs(state, lba);

    if (line.json) {
        // A default-constructed JSON value is null, so the three keys are present even for a
        // sector without such an address: with 945 sectors in cylinders, sector 944 gets numbers
        // and sector 945 gets nulls.
        const auto part = [inCylinders](std::uint32_t value) {
            return inCylinders ? nlohmann::ordered_json(value) : nlohmann::ordered_json();
        };
        nlohmann::ordered_json json{{"drive", state.DevicePath},
                                    {"lba", lba},
                                    {"cylinder", part(chs.cylinder)},
                                    {"head", part(chs.head)},
                                    {"sector", part(chs.sector)}};
        // The structure's keys follow the address keys, but one of the same name would replace the
        // value set above.
        json.update(structureJson(structure));
        out << jsonText(json, 2) << '\n';
    } else {
        out << "Sector " << lba << " (" << chsText(state, lba) << ") of " << drive << ": "
            << kindText(structure) << '\n';
        writeStructureText(out, structure);
    }
    return out ? kExitOk : kExitFailure;
}
