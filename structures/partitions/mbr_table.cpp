#include "structures/partitions/mbr_table.h"

#include <algorithm>
#include <string>

#include "structures/model/byte_fields.h"
#include "structures/partitions/partition_types.h"

namespace {

constexpr std::uint32_t kTableOffset = 446;
constexpr std::uint32_t kEntryBytes = 16;
constexpr std::uint32_t kSignatureOffset = 510;

bool hasSignature(std::span<const std::uint8_t> sector) {
    return sector.size() >= 512 && sector[kSignatureOffset] == 0x55 &&
           sector[kSignatureOffset + 1] == 0xAA;
}

MbrEntry entryAt(const ByteFields& bytes, int index) {
    const std::uint32_t at = kTableOffset + kEntryBytes * static_cast<std::uint32_t>(index);
    return {bytes.u8(at), bytes.u8(at + 4), bytes.u32(at + 8), bytes.u32(at + 12)};
}

// "cylinder 0, head 32, sector 33" from the three stored bytes: head, then
// sector in the low six bits with the cylinder's top two bits above it, then
// the cylinder's low eight bits.
std::string chsMeaning(const ByteFields& bytes, std::uint32_t at) {
    const unsigned head = bytes.u8(at);
    const unsigned sector = bytes.u8(at + 1) & 0x3Fu;
    const unsigned cylinder = ((bytes.u8(at + 1) & 0xC0u) << 2) | bytes.u8(at + 2);
    std::string text = "cylinder " + std::to_string(cylinder) + ", head " + std::to_string(head) +
                       ", sector " + std::to_string(sector);
    if (cylinder == 1023 && sector == 63) text += " (the largest CHS address: LBA holds the place)";
    if (sector == 0 && (head != 0 || cylinder != 0)) text += " (sector 0 is no CHS address)";
    return text;
}

std::string statusMeaning(std::uint8_t status) {
    if (status == 0x80) return "bootable (active)";
    if (status == 0x00) return "not bootable";
    return "invalid: only 0x00 and 0x80 are defined";
}

// "Linux (0x83)".
std::string typeMeaning(std::uint8_t type) {
    return mbrTypeName(type) + " (" + hexNumber(type, 2) + ")";
}

// One entry with its six fields as children. base: what its start counts
// from; startName and what the entry points at differ between MBR and EBR.
Field entryField(const ByteFields& bytes, int index, std::uint64_t base, std::uint32_t sectorSize,
                 const std::string& name) {
    const std::uint32_t at = kTableOffset + kEntryBytes * static_cast<std::uint32_t>(index);
    const MbrEntry entry = entryAt(bytes, index);
    const std::uint64_t start = base + entry.start;
    Structure parts;
    bytes.add(parts, "status", at, 1, statusMeaning(entry.status));
    bytes.add(parts, "first CHS", at + 1, 3, chsMeaning(bytes, at + 1));
    bytes.add(parts, "type", at + 4, 1, typeMeaning(entry.type));
    bytes.add(parts, "last CHS", at + 5, 3, chsMeaning(bytes, at + 5));
    bytes.add(parts, "first LBA", at + 8, 4,
              base == 0 ? "sector " + std::to_string(start)
                        : std::to_string(entry.start) + " on from sector " + std::to_string(base) +
                              ": sector " + std::to_string(start),
              entry.used() ? std::optional<std::uint64_t>(start) : std::nullopt);
    bytes.add(parts, "sectors", at + 12, 4, sectorsText(entry.sectors, sectorSize));

    Structure whole;
    std::string meaning = "unused";
    if (entry.used()) {
        meaning = typeMeaning(entry.type) + ", sectors " + std::to_string(start) + " to " +
                  std::to_string(start + entry.sectors - 1) + " (" +
                  sectorsText(entry.sectors, sectorSize) + ")";
        if (entry.status == 0x80) meaning += ", bootable";
    }
    bytes.add(whole, name, at, kEntryBytes, meaning,
              entry.used() ? std::optional<std::uint64_t>(start) : std::nullopt);
    if (whole.fields.empty()) return Field{name, at, 0, "", "not in the bytes given", {}, {}};
    whole.fields.front().children = std::move(parts.fields);
    return whole.fields.front();
}

void addSignature(const ByteFields& bytes, Structure& structure) {
    bytes.add(structure, "boot signature", kSignatureOffset, 2, "55 AA: present");
}

}  // namespace

bool MbrTable::protective() const {
    return std::any_of(entries.begin(), entries.end(),
                       [](const MbrEntry& entry) { return entry.type == 0xEE; });
}

bool MbrTable::hybrid() const {
    return protective() && std::any_of(entries.begin(), entries.end(), [](const MbrEntry& entry) {
               return entry.used() && entry.type != 0xEE;
           });
}

std::optional<MbrTable> parseMbrTable(std::span<const std::uint8_t> sector) {
    if (!hasSignature(sector)) return std::nullopt;
    const ByteFields bytes(sector);
    MbrTable table;
    table.diskId = bytes.u32(440);
    for (int i = 0; i < 4; ++i) {
        table.entries[static_cast<std::size_t>(i)] = entryAt(bytes, i);
        const MbrEntry& entry = table.entries[static_cast<std::size_t>(i)];
        if (entry.used() && entry.status != 0x00 && entry.status != 0x80) return std::nullopt;
    }
    return table;
}

bool looksLikeVolumeBootSector(std::span<const std::uint8_t> sector) {
    const ByteFields bytes(sector);
    const std::string name = bytes.text(3, 8);
    if (name == "NTFS" || name == "EXFAT") return true;
    const std::uint16_t bytesPerSector = bytes.u16(11);
    const std::uint8_t sectorsPerCluster = bytes.u8(13);
    const auto powerOfTwo = [](unsigned n) { return n != 0 && (n & (n - 1)) == 0; };
    const bool jump = bytes.u8(0) == 0xEB || bytes.u8(0) == 0xE9;
    return jump && bytesPerSector >= 128 && bytesPerSector <= 4096 && powerOfTwo(bytesPerSector) &&
           powerOfTwo(sectorsPerCluster) && bytes.u16(14) != 0 && bytes.u8(16) != 0 &&
           bytes.u8(21) >= 0xF0;
}

Structure decodeMbr(std::span<const std::uint8_t> sector, std::uint32_t sectorSize) {
    const ByteFields bytes(sector);
    Structure mbr;
    const auto table = parseMbrTable(sector);
    mbr.kind = !table || !table->protective() ? StructureKind::Mbr
               : table->hybrid()              ? StructureKind::HybridMbr
                                              : StructureKind::ProtectiveMbr;
    mbr.sectorSize = sectorSize;
    const auto code = bytes.span(0, 440);
    const bool blank = std::all_of(code.begin(), code.end(), [](std::uint8_t b) { return b == 0; });
    bytes.add(mbr, "boot code", 0, 440, blank ? "none (all zero)" : "440 bytes of boot code");
    bytes.add(mbr, "disk signature", 440, 4, hexNumber(bytes.u32(440), 8));
    bytes.add(mbr, "reserved", 444, 2,
              bytes.u16(444) == 0x5A5A ? "0x5A5A: copy-protected" : hexNumber(bytes.u16(444), 4));
    for (int i = 0; i < 4; ++i) {
        mbr.fields.push_back(
            entryField(bytes, i, 0, sectorSize, "partition entry " + std::to_string(i + 1)));
    }
    addSignature(bytes, mbr);
    if (mbr.kind == StructureKind::ProtectiveMbr) {
        mbr.notes.push_back("a protective MBR: the type 0xEE entry guards a GUID partition table");
    } else if (mbr.kind == StructureKind::HybridMbr) {
        mbr.notes.push_back(
            "a hybrid MBR: the type 0xEE entry guards a GUID partition table, and the other "
            "entries give some of its partitions to systems that read only an MBR");
    }
    return mbr;
}

Structure decodeEbr(std::span<const std::uint8_t> sector, std::uint32_t sectorSize,
                    std::uint64_t ebrLba, std::uint64_t extendedStart) {
    const ByteFields bytes(sector);
    Structure ebr;
    ebr.kind = StructureKind::Ebr;
    ebr.sectorSize = sectorSize;
    ebr.fields.push_back(entryField(bytes, 0, ebrLba, sectorSize, "logical partition"));
    Field next = entryField(bytes, 1, extendedStart, sectorSize, "next EBR");
    if (!entryAt(bytes, 1).used()) next.meaning = "none: the last EBR of the chain";
    ebr.fields.push_back(std::move(next));
    for (int i = 2; i < 4; ++i) {
        ebr.fields.push_back(
            entryField(bytes, i, ebrLba, sectorSize, "unused entry " + std::to_string(i + 1)));
        if (entryAt(bytes, i).used()) {
            ebr.notes.push_back("entry " + std::to_string(i + 1) +
                                " of an EBR should be empty, yet it is used");
        }
    }
    addSignature(bytes, ebr);
    return ebr;
}
