/*
 * Prints a partition map for people to read: a line on the drive, a line on its table, then
 * partitions, checks and notes, with empty sections left out. rowOf turns each partition into a
 * Row of finished strings, and printRows pads them only when all rows are known, since a column is
 * as wide as its widest cell.
 */
#include "cli/partition_table_text.h"

#include <algorithm>
#include <array>
#include <vector>

#include "cli/check_line.h"
#include "disk/number_text.h"
#include "structures/model/field_words.h"

namespace {

// The column order is held in three places that must change together: kRight, rowOf and the
// heading row in printPartitionTable.
constexpr std::size_t kColumns = 9;
using Row = std::array<std::string, kColumns>;
// Columns of numbers are right-aligned, the others left-aligned.
constexpr std::array<bool, kColumns> kRight{false, true,  true,  true, true,
                                            false, false, false, false};

// On GPT the name stands alone, and the raw type takes its place when there is no name. Elsewhere
// both are shown: type "83" named "Linux" gives "83 Linux".
std::string typeText(const PartitionMap& map, const MapPartition& partition) {
    if (map.label == "gpt") return partition.typeName.empty() ? partition.type : partition.typeName;
    return partition.type + " " + partition.typeName;
}

// The file system column: the kind, or "?" where sectors could not be read
// or signatures disagree (the notes say which).
std::string kindText(const FileSystemInfo& fileSystem) {
    if (fileSystem.kind.empty() && fileSystem.problem) return "?";
    return fileSystem.kind;
}

// "xfs, label "data", UUID …, version 2": a whole-drive volume in one line.
std::string volumeLine(const FileSystemInfo& volume) {
    std::string line = volume.kind + ", label " + labelText(volume.label);
    if (!volume.uuid.empty()) line += ", UUID " + volume.uuid;
    if (!volume.version.empty()) line += ", version " + volume.version;
    return line;
}

// End is the last sector inside the partition, not the one after it: start 2048 with 1000 sectors
// ends at 3047. With no sectors the same sum would name the sector before the start, so a dash is
// shown. An extended partition leaves its last two cells blank.
Row rowOf(const PartitionMap& map, const MapPartition& partition) {
    const std::uint64_t bytes = partition.sectors * map.sectorSize;
    return {std::to_string(partition.number) + (partition.bootable ? "*" : ""),
            std::to_string(partition.start),
            partition.sectors == 0 ? "-" : std::to_string(partition.start + partition.sectors - 1),
            std::to_string(partition.sectors),
            binarySize(bytes),
            typeText(map, partition),
            partition.name,
            partition.extended ? "" : kindText(partition.fileSystem),
            partition.extended ? "" : partition.fileSystem.label};
}

void printRows(std::ostream& out, const std::vector<Row>& rows) {
    std::array<std::size_t, kColumns> widths{};
    for (const Row& row : rows) {
        for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    for (const Row& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < kColumns; ++c) {
            // The subtraction cannot wrap, because the first pass made each width at least as
            // large as any cell in its column.
            const std::string pad(widths[c] - row[c].size(), ' ');
            if (c > 0) line += "  ";
            line += kRight[c] ? pad + row[c] : row[c] + pad;
        }
        // Padding after the last filled cell is cut off. For a line of nothing but spaces
        // find_last_not_of gives npos, and npos + 1 is 0, so the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

}  // namespace

void printPartitionTable(std::ostream& out, const PartitionMap& map, const std::string& drive) {
    out << "Drive " << drive << ": " << map.sectorCount << " sectors of " << map.sectorSize
        << " bytes, " << binarySize(map.sectorCount * map.sectorSize) << '\n';
    if (map.label.empty()) {
        out << "No partition table\n";
        if (map.volume && !map.volume->kind.empty())
            out << "Whole-drive volume: " << volumeLine(*map.volume) << '\n';
    } else {
        out << "Partition table: " << map.label << ", "
            << (map.label == "gpt" ? "disk GUID " : "disk identifier ") << map.id;
        if (map.firstLba && map.lastLba) {
            out << ", usable sectors " << *map.firstLba << " to " << *map.lastLba;
        }
        if (map.label == "gpt") out << ", entries from the " << copyName(map.entriesFrom);
        out << '\n';
    }
    if (!map.partitions.empty()) {
        out << '\n';
        // The headings go in as the first row, so they count towards the widths and are aligned
        // like the numbers or text below them.
        std::vector<Row> rows{
            {"Slot", "Start", "End", "Sectors", "Size", "Type", "Name", "File system", "Label"}};
        for (const MapPartition& partition : map.partitions) rows.push_back(rowOf(map, partition));
        printRows(out, rows);
    }
    if (!map.checks.empty()) out << "\nChecks:\n";
    for (const Check& check : map.checks) {
        out << "  " << checkLine(check) << '\n';
    }
    if (!map.notes.empty()) out << "\nNotes:\n";
    for (const Words& note : map.notes) out << "  " << english(note) << '\n';
}
