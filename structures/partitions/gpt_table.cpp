/*
 * Decodes GPT headers and entries from raw bytes, in two layers. parseGptHeader and parseGptEntry
 * turn bytes into plain values; decodeGptHeader and decodeGptEntries call them and add worded
 * fields, with checks for the header. Both layers share the field places in header_at and
 * entry_at, so what is shown and what is parsed come from the same bytes. The size limits at the
 * top decide when an entry array may be read, when a header CRC can be computed and when entries
 * can be decoded.
 */
#include "structures/partitions/gpt_table.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "structures/model/byte_fields.h"
#include "structures/model/field_words.h"
#include "structures/partitions/partition_types.h"

namespace {

// The fields end at byte 92: the last one starts at 88 and has 4 bytes.
constexpr std::uint32_t kMinHeaderSize = 92;
// The name, the last field of an entry, starts at 56 and has 72 bytes, so 128 is the least that
// holds them all.
constexpr std::uint32_t kMinEntrySize = 128;
// No real table comes near this; a larger one is damage, and is not read.
constexpr std::uint64_t kMaxEntryArrayBytes = 16u << 20;

// The all-zero GUID is tested first, so it reads as unused whatever gptTypeName returns; a GUID
// without a name is shown with a remark, a named one as name and GUID.
Words typeMeaning(const std::string& guid) {
    const std::string name = gptTypeName(guid);
    if (guid == "00000000-0000-0000-0000-000000000000")
        return say(SV_WORDS("partition-table", "unused"));
    if (name.empty())
        return say(SV_WORDS("gpt", "%1 (a type no table here knows)"), {literal(guid)});
    return literal(name + " (" + guid + ")");
}

// The attributes in the order of their bits, each with the rest after it, as
// the phrases "required by the platform, %1" and on say a list.
Words attributesMeaning(std::uint64_t attributes) {
    if (attributes == 0) return say(SV_WORDS("partition-table", "none"));
    // Bits 3 to 47; the low three have words of their own and the top sixteen are shown as
    // type-specific.
    const bool reserved = (attributes & 0x0000FFFFFFFFFFF8ull) != 0;
    std::optional<Words> rest;
    if (reserved) rest = say(SV_WORDS("gpt", "reserved bits set"));
    if (attributes >> 48) {
        const Words bits = literal(hexNumber(attributes >> 48, 4));
        rest = reserved ? say(SV_WORDS("gpt", "type-specific bits %1, reserved bits set"), {bits})
                        : say(SV_WORDS("gpt", "type-specific bits %1"), {bits});
    }
    // Puts a phrase before what is there, so the bits are taken from high to low. For attributes
    // 5, bit 2 gives "legacy BIOS bootable", then bit 0 makes it "required by the platform, legacy
    // BIOS bootable".
    const auto put = [&rest](Phrase alone, Phrase before) {
        rest = rest ? say(before, {*rest}) : say(alone);
    };
    if (attributes & 4)
        put(SV_WORDS("gpt", "legacy BIOS bootable"), SV_WORDS("gpt", "legacy BIOS bootable, %1"));
    if (attributes & 2)
        put(SV_WORDS("gpt", "ignored by EFI"), SV_WORDS("gpt", "ignored by EFI, %1"));
    if (attributes & 1) {
        put(SV_WORDS("gpt", "required by the platform"),
            SV_WORDS("gpt", "required by the platform, %1"));
    }
    // Never empty here: the ranges tested cover all 64 bits, and zero returned at the top.
    return *rest;
}

// "92 bytes": a size the header counts in bytes, whatever it is.
Words bytesWords(std::uint64_t bytes) {
    return say(SV_WORDS("partition-table", "%1 bytes"), {numeral(bytes)});
}

// "Linux filesystem, sectors 2048 to 4095 (2048 sectors, 1.0 MiB), "root"".
Words usedEntryMeaning(const GptEntry& entry, std::uint32_t sectorSize) {
    const std::uint64_t count =
        entry.lastLba >= entry.firstLba ? entry.lastLba - entry.firstLba + 1 : 0;
    const std::string name = gptTypeName(entry.typeGuid);
    // The order is that of %1 to %4; the name is added as %5 only for the phrases that use it.
    std::vector<Words> parts{literal(name.empty() ? entry.typeGuid : name), numeral(entry.firstLba),
                             numeral(entry.lastLba), sectorsWords(count, sectorSize)};
    const bool named = !entry.name.empty();
    if (named) parts.push_back(literal(entry.name));
    if (entry.lastLba < entry.firstLba) {
        return named ? say(SV_WORDS("gpt",
                                    "%1, sectors %2 to %3 (%4), \"%5\": it ends before "
                                    "it starts"),
                           std::move(parts))
                     : say(SV_WORDS("gpt", "%1, sectors %2 to %3 (%4): it ends before it starts"),
                           std::move(parts));
    }
    return named ? say(SV_WORDS("gpt", "%1, sectors %2 to %3 (%4), \"%5\""), std::move(parts))
                 : say(SV_WORDS("partition-table", "%1, sectors %2 to %3 (%4)"), std::move(parts));
}

}  // namespace

Words entryShapeWords(std::uint32_t count, std::uint32_t size) {
    return say(SV_WORDS("gpt", "%1 entries of %2 bytes: no table has that shape"),
               {numeral(count), numeral(size)});
}

Words crcWords(std::uint32_t stored, std::uint32_t computed) {
    return say(
        SV_WORDS("gpt", "stored %1, computed %2"),
        {literal(hexNumber(stored, 8).substr(2)), literal(hexNumber(computed, 8).substr(2))});
}

// The array's size, or nothing if the shape is refused: entries must have at least 128 bytes and a
// multiple of 8, so 136 passes and 132 does not. Neither an empty array nor one over 16 MiB
// passes; 131072 entries of 128 bytes are just within.
std::optional<std::uint64_t> GptHeader::entryArrayBytes() const {
    if (entrySize < kMinEntrySize || entrySize % 8 != 0) return std::nullopt;
    // Multiplied in 64 bits: 33554432 entries of 128 bytes would wrap to 0 in 32.
    const std::uint64_t bytes = std::uint64_t{entryCount} * entrySize;
    if (bytes == 0 || bytes > kMaxEntryArrayBytes) return std::nullopt;
    return bytes;
}

// The type GUID alone decides; sectors or a name left in the slot make no difference.
bool GptEntry::used() const {
    return typeGuid != "00000000-0000-0000-0000-000000000000";
}

std::uint32_t gptCrc32(std::span<const std::uint8_t> bytes) {
    // Gives zlib's starting value; each part then continues from the CRC so far, so the result
    // does not depend on the split. No bytes give 0.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most a 32-bit length at a time.
    while (!bytes.empty()) {
        const std::size_t part = std::min<std::size_t>(bytes.size(), 1u << 30);
        crc = crc32(crc, bytes.data(), static_cast<uInt>(part));
        bytes = bytes.subspan(part);
    }
    return static_cast<std::uint32_t>(crc);
}

// The first three groups are stored little-endian, the last two byte by byte: bytes 00 to 0F in
// order give 03020100-0504-0706-0809-0A0B0C0D0E0F. Fewer than 16 bytes give an empty text.
std::string guidText(std::span<const std::uint8_t> b) {
    if (b.size() < 16) return {};
    char text[40];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[3],
                  b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

namespace {

// The header's fields, where UEFI puts them.
namespace header_at {
constexpr FieldPlace kSignature{0, 8, {}};
constexpr FieldPlace kRevision{8, 4, {}};
constexpr FieldPlace kHeaderSize{12, 4, {}};
constexpr FieldPlace kHeaderCrc{16, 4, {}};
constexpr FieldPlace kReserved{20, 4, {}};
constexpr FieldPlace kMyLba{24, 8, {}};
constexpr FieldPlace kAlternateLba{32, 8, {}};
constexpr FieldPlace kFirstUsable{40, 8, {}};
constexpr FieldPlace kLastUsable{48, 8, {}};
constexpr FieldPlace kDiskGuid{56, 16, {}};
constexpr FieldPlace kEntriesLba{72, 8, {}};
constexpr FieldPlace kEntryCount{80, 4, {}};
constexpr FieldPlace kEntrySize{84, 4, {}};
constexpr FieldPlace kEntriesCrc{88, 4, {}};
}  // namespace header_at

// An entry's fields, from the entry's first byte.
namespace entry_at {
constexpr FieldPlace kTypeGuid{0, 16, {}};
constexpr FieldPlace kUniqueGuid{16, 16, {}};
constexpr FieldPlace kFirstLba{32, 8, {}};
constexpr FieldPlace kLastLba{40, 8, {}};
constexpr FieldPlace kAttributes{48, 8, {}};
constexpr FieldPlace kName{56, 72, {}};
}  // namespace entry_at

// place moved by at bytes: an entry's field where the entry lies in a sector.
constexpr FieldPlace at(FieldPlace place, std::uint32_t offset) {
    return {place.offset + offset, place.length, place.name};
}

}  // namespace

// Only a wrong signature gives nothing. Sizes and CRC are left for the caller to judge, so a
// damaged header still shows its values.
std::optional<GptHeader> parseGptHeader(std::span<const std::uint8_t> sector) {
    using namespace header_at;
    const ByteFields bytes(sector);
    if (bytes.text(kSignature.offset, kSignature.length) != "EFI PART") return std::nullopt;
    GptHeader header;
    header.revision = static_cast<std::uint32_t>(bytes.number(kRevision));
    header.headerSize = static_cast<std::uint32_t>(bytes.number(kHeaderSize));
    header.storedCrc = static_cast<std::uint32_t>(bytes.number(kHeaderCrc));
    header.myLba = bytes.number(kMyLba);
    header.alternateLba = bytes.number(kAlternateLba);
    header.firstUsable = bytes.number(kFirstUsable);
    header.lastUsable = bytes.number(kLastUsable);
    header.diskGuid = guidText(bytes.span(kDiskGuid));
    header.entriesLba = bytes.number(kEntriesLba);
    header.entryCount = static_cast<std::uint32_t>(bytes.number(kEntryCount));
    header.entrySize = static_cast<std::uint32_t>(bytes.number(kEntrySize));
    header.entriesCrc = static_cast<std::uint32_t>(bytes.number(kEntriesCrc));
    // The size comes from the header itself: the lower bound keeps the CRC field inside the copy,
    // the upper one keeps the copy inside the sector. The CRC covers headerSize bytes, not the
    // whole sector.
    if (header.headerSize >= kMinHeaderSize && header.headerSize <= sector.size()) {
        std::vector<std::uint8_t> copy(sector.begin(), sector.begin() + header.headerSize);
        // The CRC is computed with its own field zeroed.
        const auto crc = copy.begin() + header_at::kHeaderCrc.offset;
        std::fill(crc, crc + header_at::kHeaderCrc.length, 0);
        header.computedCrc = gptCrc32(copy);
    } else {
        // The complement differs from the stored CRC in each bit, so the two can never match.
        header.computedCrc = ~header.storedCrc;  // no CRC can be computed over such a size
    }
    return header;
}

// Needs at least 128 bytes, which addEntries and decodeGptEntries get by refusing smaller entry
// sizes; bytes past 128 in a larger entry are not looked at. The values must stand in the order of
// GptEntry's members.
GptEntry parseGptEntry(std::span<const std::uint8_t> entry) {
    using namespace entry_at;
    const ByteFields bytes(entry);
    return {guidText(bytes.span(kTypeGuid)), guidText(bytes.span(kUniqueGuid)),
            bytes.number(kFirstLba),         bytes.number(kLastLba),
            bytes.number(kAttributes),       utf16LeToUtf8(bytes.span(kName))};
}

// lba is where the sector was read and serves only the check of the header's own LBA. Without a
// signature the result has its kind and sector size but no fields or checks.
Structure decodeGptHeader(std::span<const std::uint8_t> sector, std::uint32_t sectorSize,
                          std::uint64_t lba) {
    Structure gpt;
    gpt.kind = StructureKind::GptHeader;
    gpt.sectorSize = sectorSize;
    const auto header = parseGptHeader(sector);
    if (!header) return gpt;
    // A backup header says so itself: it lies after the one it backs up.
    gpt.copy = header->myLba > header->alternateLba ? Copy::Backup : Copy::Primary;
    using namespace header_at;
    const ByteFields bytes(sector);
    // A header with myLba 999 and alternateLba 1 is a backup; the reverse is the primary.
    const bool backup = gpt.copy == Copy::Backup;
    const auto sectorAt = [](std::uint64_t where) {
        return say(SV_WORDS("partition-table", "sector %1"), {numeral(where)});
    };
    bytes.add(gpt, say(SV_WORDS("gpt", "signature")), kSignature, literal("\"EFI PART\""));
    // Major in the high half, minor in the low: 0x00010000 reads 1.0.
    bytes.add(gpt, say(SV_WORDS("gpt", "revision")), kRevision,
              literal(std::to_string(header->revision >> 16) + "." +
                      std::to_string(header->revision & 0xFFFF)));
    bytes.add(gpt, say(SV_WORDS("gpt", "header size")), kHeaderSize,
              bytesWords(header->headerSize));
    bytes.add(gpt, say(SV_WORDS("gpt", "header CRC32")), kHeaderCrc,
              literal(hexNumber(header->storedCrc, 8)));
    bytes.add(gpt, say(SV_WORDS("partition-table", "reserved")), kReserved,
              literal(hexNumber(bytes.number(kReserved), 8)));
    bytes.add(gpt, say(SV_WORDS("gpt", "my LBA")), kMyLba,
              backup ? say(SV_WORDS("gpt", "sector %1: a backup"), {numeral(header->myLba)})
                     : say(SV_WORDS("gpt", "sector %1: the primary"), {numeral(header->myLba)}));
    bytes.add(gpt,
              backup ? say(SV_WORDS("gpt", "primary LBA")) : say(SV_WORDS("gpt", "backup LBA")),
              kAlternateLba, sectorAt(header->alternateLba), header->alternateLba);
    bytes.add(gpt, say(SV_WORDS("gpt", "first usable LBA")), kFirstUsable,
              sectorAt(header->firstUsable));
    bytes.add(gpt, say(SV_WORDS("gpt", "last usable LBA")), kLastUsable,
              sectorAt(header->lastUsable));
    bytes.add(gpt, say(SV_WORDS("gpt", "disk GUID")), kDiskGuid, literal(header->diskGuid));
    bytes.add(gpt, say(SV_WORDS("gpt", "partition entries LBA")), kEntriesLba,
              sectorAt(header->entriesLba), header->entriesLba);
    bytes.add(gpt, say(SV_WORDS("gpt", "number of partition entries")), kEntryCount,
              numeral(header->entryCount));
    bytes.add(gpt, say(SV_WORDS("gpt", "size of a partition entry")), kEntrySize,
              bytesWords(header->entrySize));
    bytes.add(gpt, say(SV_WORDS("gpt", "partition entries CRC32")), kEntriesCrc,
              literal(hexNumber(header->entriesCrc, 8)));

    // The same size test as in parseGptHeader: when it fails, computedCrc is only the complement
    // of the stored value, so it is not shown as a computed one.
    gpt.checks.push_back(
        {CheckId::GptHeaderCrc32, say(SV_WORDS("gpt", "header CRC32")), header->crcOk(),
         header->headerSize < kMinHeaderSize || header->headerSize > sector.size()
             ? say(SV_WORDS("gpt", "a header size of %1 bytes leaves nothing to check"),
                   {numeral(header->headerSize)})
             : crcWords(header->storedCrc, header->computedCrc)});
    gpt.checks.push_back(
        {CheckId::GptHeaderLba, say(SV_WORDS("gpt", "where it lies")), header->myLba == lba,
         say(SV_WORDS("gpt", "its own LBA field says sector %1, it lies at sector %2"),
             {numeral(header->myLba), numeral(lba)})});
    // Added only as a failure; an array of a possible shape gets no check here.
    if (!header->entryArrayBytes()) {
        gpt.checks.push_back({CheckId::GptEntryArrayShape,
                              say(SV_WORDS("gpt", "entry array shape")), false,
                              entryShapeWords(header->entryCount, header->entrySize)});
    }
    return gpt;
}

// Describes the whole entries in one sector; firstEntry is the number of the first of them. An
// entry size larger than the sector gives no fields.
Structure decodeGptEntries(std::span<const std::uint8_t> sector, std::uint32_t sectorSize,
                           std::uint32_t firstEntry, std::uint32_t entrySize, Copy copy) {
    Structure entries;
    entries.kind = StructureKind::GptEntries;
    entries.copy = copy;
    entries.sectorSize = sectorSize;
    // Smaller entries would put fields past their end, and a size of 0 would keep the loop from
    // advancing.
    if (entrySize < kMinEntrySize) return entries;
    using namespace entry_at;
    const ByteFields bytes(sector);
    // Stops before an entry that does not fit: with 512 bytes and entries of 200, those at 0 and
    // 200 are read, and the rest from 400 is left out.
    for (std::uint32_t offset = 0; offset + entrySize <= sector.size(); offset += entrySize) {
        // With firstEntry 5 and entries of 128 bytes, offset 256 is entry 7.
        const std::uint32_t number = firstEntry + offset / entrySize;
        const GptEntry entry = parseGptEntry(bytes.span(offset, entrySize));
        // bytes.add works on a Structure, so the fields gather in this one and then become
        // children of the entry's own field.
        Structure parts;
        bytes.add(parts, say(SV_WORDS("gpt", "partition type GUID")), at(kTypeGuid, offset),
                  typeMeaning(entry.typeGuid));
        bytes.add(parts, say(SV_WORDS("gpt", "unique partition GUID")), at(kUniqueGuid, offset),
                  literal(entry.uniqueGuid));
        // The sector number goes along apart from the words only for a used entry; what an unused
        // slot holds here is shown as words alone.
        bytes.add(parts, say(SV_WORDS("partition-table", "first LBA")), at(kFirstLba, offset),
                  say(SV_WORDS("partition-table", "sector %1"), {numeral(entry.firstLba)}),
                  entry.used() ? std::optional<std::uint64_t>(entry.firstLba) : std::nullopt);
        bytes.add(parts, say(SV_WORDS("gpt", "last LBA")), at(kLastLba, offset),
                  say(SV_WORDS("partition-table", "sector %1"), {numeral(entry.lastLba)}));
        bytes.add(parts, say(SV_WORDS("gpt", "attributes")), at(kAttributes, offset),
                  attributesMeaning(entry.attributes));
        bytes.add(parts, say(SV_WORDS("gpt", "partition name")), at(kName, offset),
                  labelWords(entry.name));
        Words meaning = say(SV_WORDS("partition-table", "unused"));
        if (entry.used()) meaning = usedEntryMeaning(entry, sectorSize);
        Structure whole;
        bytes.add(whole, say(SV_WORDS("partition-table", "partition entry %1"), {numeral(number)}),
                  offset, entrySize, meaning,
                  entry.used() ? std::optional<std::uint64_t>(entry.firstLba) : std::nullopt);
        whole.fields.front().children = std::move(parts.fields);
        entries.fields.push_back(std::move(whole.fields.front()));
    }
    return entries;
}
