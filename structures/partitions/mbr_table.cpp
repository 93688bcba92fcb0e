/*
 * Reads the four-entry partition table of an MBR or EBR sector in two ways. parseMbrTable gives
 * the bare numbers and refuses a sector that does not hold up as a table, while decodeMbr and
 * decodeEbr describe the bytes field by field for display, even where parsing would refuse them.
 * Both ways read an entry through entryAt, so they agree on its values. The two decoders share
 * entryField, and differ in the base they pass it, which turns a stored start into an absolute
 * sector.
 */
#include "structures/partitions/mbr_table.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "structures/model/byte_fields.h"
#include "structures/model/field_words.h"
#include "structures/partitions/partition_types.h"
#include "structures/volumes/exfat_boot.h"
#include "structures/volumes/fat_boot.h"
#include "structures/volumes/ntfs_boot.h"

namespace {

constexpr std::uint32_t kTableOffset = 446;
constexpr std::uint32_t kEntryBytes = 16;
constexpr std::uint32_t kSignatureOffset = 510;

// The size is tested first, so that bytes 510 and 511 are read only from a sector that has them.
bool hasSignature(std::span<const std::uint8_t> sector) {
    return sector.size() >= 512 && sector[kSignatureOffset] == 0x55 &&
           sector[kSignatureOffset + 1] == 0xAA;
}

// Index counts from 0, so entry 2 starts at 446 + 16 × 2 = 478. The CHS bytes at 1 to 3 and 5 to 7
// of the entry are passed over here; entryField decodes them for display.
MbrEntry entryAt(const ByteFields& bytes, int index) {
    const std::uint32_t at = kTableOffset + kEntryBytes * static_cast<std::uint32_t>(index);
    return {bytes.u8(at), bytes.u8(at + 4), bytes.u32(at + 8), bytes.u32(at + 12)};
}

// "cylinder 0, head 32, sector 33" from the three stored bytes: head, then
// sector in the low six bits with the cylinder's top two bits above it, then
// the cylinder's low eight bits.
Words chsMeaning(const ByteFields& bytes, std::uint32_t at) {
    const unsigned head = bytes.u8(at);
    const unsigned sector = bytes.u8(at + 1) & 0x3Fu;
    // Masking with 0xC0 and shifting by two puts the top bits at 8 and 9. The bytes FE FF FF give
    // head 254, sector 0xFF & 0x3F = 63 and cylinder 0x300 | 0xFF = 1023, which is the case met
    // next.
    const unsigned cylinder = ((bytes.u8(at + 1) & 0xC0u) << 2) | bytes.u8(at + 2);
    std::vector<Words> address{numeral(cylinder), numeral(head), numeral(sector)};
    if (cylinder == 1023 && sector == 63) {
        return say(SV_WORDS("partition-table",
                            "cylinder %1, head %2, sector %3 (the largest CHS "
                            "address: LBA holds the place)"),
                   std::move(address));
    }
    // CHS sectors count from 1. An address of all zeros is left to the plain wording below, as an
    // empty entry holds just that.
    if (sector == 0 && (head != 0 || cylinder != 0)) {
        return say(SV_WORDS("partition-table",
                            "cylinder %1, head %2, sector %3 (sector 0 is no CHS address)"),
                   std::move(address));
    }
    return say(SV_WORDS("partition-table", "cylinder %1, head %2, sector %3"), std::move(address));
}

Words statusMeaning(std::uint8_t status) {
    if (status == 0x80) return say(SV_WORDS("partition-table", "bootable (active)"));
    if (status == 0x00) return say(SV_WORDS("partition-table", "not bootable"));
    return say(SV_WORDS("partition-table", "invalid: only 0x00 and 0x80 are defined"));
}

// "Linux (0x83)": the table's name for the type is said as it is.
Words typeMeaning(std::uint8_t type) {
    const std::string hex = hexNumber(type, 2);
    const std::string name = mbrTypeName(type);
    // This compares with the exact text mbrTypeName gives for a type it has no name for; should
    // that text change, such types would fall through to the literal below and lose their own
    // wording.
    if (name == "unknown") return say(SV_WORDS("partition-table", "unknown (%1)"), {literal(hex)});
    return literal(name + " (" + hex + ")");
}

// One entry with its six fields as children. base: what its start counts
// from; startName and what the entry points at differ between MBR and EBR.
Field entryField(const ByteFields& bytes, int index, std::uint64_t base, std::uint32_t sectorSize,
                 const Words& name) {
    const std::uint32_t at = kTableOffset + kEntryBytes * static_cast<std::uint32_t>(index);
    const MbrEntry entry = entryAt(bytes, index);
    // Added in 64 bits, since base and the stored start together can pass the 32-bit range.
    const std::uint64_t start = base + entry.start;
    Structure parts;
    bytes.add(parts, say(SV_WORDS("partition-table", "status")), at, 1,
              statusMeaning(entry.status));
    bytes.add(parts, say(SV_WORDS("partition-table", "first CHS")), at + 1, 3,
              chsMeaning(bytes, at + 1));
    bytes.add(parts, say(SV_WORDS("partition-table", "type")), at + 4, 1, typeMeaning(entry.type));
    bytes.add(parts, say(SV_WORDS("partition-table", "last CHS")), at + 5, 3,
              chsMeaning(bytes, at + 5));
    // The stored number stays visible beside the sum when there is a base: start 63 in an EBR at
    // sector 10000 reads "63 on from sector 10000: sector 10063". Only a used entry carries the
    // start as a target, so an empty one does not point at its base.
    bytes.add(parts, say(SV_WORDS("partition-table", "first LBA")), at + 8, 4,
              base == 0 ? say(SV_WORDS("partition-table", "sector %1"), {numeral(start)})
                        : say(SV_WORDS("partition-table", "%1 on from sector %2: sector %3"),
                              {numeral(entry.start), numeral(base), numeral(start)}),
              entry.used() ? std::optional<std::uint64_t>(start) : std::nullopt);
    bytes.add(parts, say(SV_WORDS("partition-table", "sectors")), at + 12, 4,
              sectorsWords(entry.sectors, sectorSize));

    Structure whole;
    Words meaning = say(SV_WORDS("partition-table", "unused"));
    // used() means at least one sector, so the last sector, start + sectors - 1, is never before
    // the start: 2048 with 100 sectors runs to 2147.
    if (entry.used()) {
        std::vector<Words> span{typeMeaning(entry.type), numeral(start),
                                numeral(start + entry.sectors - 1),
                                sectorsWords(entry.sectors, sectorSize)};
        meaning =
            entry.status == 0x80
                ? say(SV_WORDS("partition-table", "%1, sectors %2 to %3 (%4), bootable"),
                      std::move(span))
                : say(SV_WORDS("partition-table", "%1, sectors %2 to %3 (%4)"), std::move(span));
    }
    bytes.add(whole, name, at, kEntryBytes, meaning,
              entry.used() ? std::optional<std::uint64_t>(start) : std::nullopt);
    // When nothing was added for the entry's 16 bytes there is no front() to take, so a field of
    // length 0 stands in and the caller still gets one field per entry.
    if (whole.fields.empty()) {
        return Field{name, at, 0, "", say(SV_WORDS("partition-table", "not in the bytes given")),
                     {},   {}};
    }
    // The six parts go under the entry only now, once the field that holds them is known to exist.
    whole.fields.front().children = std::move(parts.fields);
    return whole.fields.front();
}

void addSignature(const ByteFields& bytes, Structure& structure) {
    bytes.add(structure, say(SV_WORDS("partition-table", "boot signature")), kSignatureOffset, 2,
              say(SV_WORDS("partition-table", "55 AA: present")));
}

}  // namespace

// The type alone decides, whatever the entry's sector count.
bool MbrTable::protective() const {
    return std::any_of(entries.begin(), entries.end(),
                       [](const MbrEntry& entry) { return entry.type == 0xEE; });
}

// The entries beside the 0xEE one must be used: a type left behind with a count of zero does not
// make the table hybrid.
bool MbrTable::hybrid() const {
    return protective() && std::any_of(entries.begin(), entries.end(), [](const MbrEntry& entry) {
               return entry.used() && entry.type != 0xEE;
           });
}

// Boot sectors of volumes end in 55 AA too, so the signature alone does not prove a table; the
// status bytes narrow it down. Four empty entries still make a table, which callers have to
// expect.
std::optional<MbrTable> parseMbrTable(std::span<const std::uint8_t> sector) {
    if (!hasSignature(sector)) return std::nullopt;
    const ByteFields bytes(sector);
    MbrTable table;
    table.diskId = bytes.u32(440);
    for (int i = 0; i < 4; ++i) {
        table.entries[static_cast<std::size_t>(i)] = entryAt(bytes, i);
        const MbrEntry& entry = table.entries[static_cast<std::size_t>(i)];
        // Only used entries are held to this, so leftover bytes in an empty slot do not cost the
        // whole table.
        if (entry.used() && entry.status != 0x00 && entry.status != 0x80) return std::nullopt;
    }
    return table;
}

bool looksLikeVolumeBootSector(std::span<const std::uint8_t> sector) {
    // The volumes' own answers, so that the map and the decoders never
    // disagree on what a sector 0 is.
    return looksLikeFatBoot(sector) || looksLikeNtfsBoot(sector) || looksLikeExfatBoot(sector);
}

Structure decodeMbr(std::span<const std::uint8_t> sector, std::uint32_t sectorSize) {
    const ByteFields bytes(sector);
    Structure mbr;
    const auto table = parseMbrTable(sector);
    // A sector that does not parse is called a plain MBR even if one of its types is 0xEE. The
    // order matters: table is looked into only after it is known to be there, and hybrid is asked
    // only of a protective one.
    mbr.kind = !table || !table->protective() ? StructureKind::Mbr
               : table->hybrid()              ? StructureKind::HybridMbr
                                              : StructureKind::ProtectiveMbr;
    mbr.sectorSize = sectorSize;
    const auto code = bytes.span(0, 440);
    const bool blank = std::all_of(code.begin(), code.end(), [](std::uint8_t b) { return b == 0; });
    bytes.add(mbr, say(SV_WORDS("partition-table", "boot code")), 0, 440,
              blank ? say(SV_WORDS("partition-table", "none (all zero)"))
                    : say(SV_WORDS("partition-table", "440 bytes of boot code")));
    bytes.add(mbr, say(SV_WORDS("partition-table", "disk signature")), 440, 4,
              literal(hexNumber(bytes.u32(440), 8)));
    bytes.add(mbr, say(SV_WORDS("partition-table", "reserved")), 444, 2,
              bytes.u16(444) == 0x5A5A ? say(SV_WORDS("partition-table", "0x5A5A: copy-protected"))
                                       : literal(hexNumber(bytes.u16(444), 4)));
    // The fields follow the sector's own order: the entries fill bytes 446 to 509 and end where
    // the signature begins. The base is 0 because an MBR's starts are already absolute.
    for (int i = 0; i < 4; ++i) {
        mbr.fields.push_back(entryField(bytes, i, 0, sectorSize,
                                        say(SV_WORDS("partition-table", "partition entry %1"),
                                            {numeral(static_cast<std::uint64_t>(i) + 1)})));
    }
    addSignature(bytes, mbr);
    if (mbr.kind == StructureKind::ProtectiveMbr) {
        mbr.notes.push_back(
            say(SV_WORDS("partition-table",
                         "a protective MBR: the type 0xEE entry guards a GUID partition table")));
    } else if (mbr.kind == StructureKind::HybridMbr) {
        mbr.notes.push_back(say(SV_WORDS(
            "partition-table",
            "a hybrid MBR: the type 0xEE entry guards a GUID partition table, and the other "
            "entries give some of its partitions to systems that read only an MBR")));
    }
    return mbr;
}

// The two entries in use have different bases. With the extended partition at 8000 and this EBR at
// 10000, a first entry starting at 63 lies at 10063, and a second one starting at 4000 leads to
// the EBR at 12000. Swapping the bases would send the chain to the wrong sectors.
Structure decodeEbr(std::span<const std::uint8_t> sector, std::uint32_t sectorSize,
                    std::uint64_t ebrLba, std::uint64_t extendedStart) {
    const ByteFields bytes(sector);
    Structure ebr;
    ebr.kind = StructureKind::Ebr;
    ebr.sectorSize = sectorSize;
    ebr.fields.push_back(entryField(bytes, 0, ebrLba, sectorSize,
                                    say(SV_WORDS("partition-table", "logical partition"))));
    Field next = entryField(bytes, 1, extendedStart, sectorSize,
                            say(SV_WORDS("partition-table", "next EBR")));
    // An unused second entry is how the chain ends, so the general "unused" is replaced; the
    // field's children keep the stored bytes.
    if (!entryAt(bytes, 1).used())
        next.meaning = say(SV_WORDS("partition-table", "none: the last EBR of the chain"));
    ebr.fields.push_back(std::move(next));
    for (int i = 2; i < 4; ++i) {
        ebr.fields.push_back(entryField(bytes, i, ebrLba, sectorSize,
                                        say(SV_WORDS("partition-table", "unused entry %1"),
                                            {numeral(static_cast<std::uint64_t>(i) + 1)})));
        // A used third or fourth entry is noted and still decoded in full, counted from this EBR.
        if (entryAt(bytes, i).used()) {
            ebr.notes.push_back(say(
                SV_WORDS("partition-table", "entry %1 of an EBR should be empty, yet it is used"),
                {numeral(static_cast<std::uint64_t>(i) + 1)}));
        }
    }
    addSignature(bytes, ebr);
    return ebr;
}
