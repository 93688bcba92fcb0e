#include "structures/partitions/gpt_table.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "structures/model/byte_fields.h"
#include "structures/partitions/partition_types.h"

namespace {

constexpr std::uint32_t kMinHeaderSize = 92;
constexpr std::uint32_t kMinEntrySize = 128;
// No real table comes near this; a larger one is damage, and is not read.
constexpr std::uint64_t kMaxEntryArrayBytes = 16u << 20;

// UTF-16LE code units, up to the first NUL, as UTF-8.
std::string utf16Name(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t unit = bytes[i] | (bytes[i + 1] << 8);
        if (unit == 0) break;
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const std::uint32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (unit >= 0xD800 && unit < 0xE000) unit = 0xFFFD;  // a lone surrogate
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit < 0x10000) {
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (unit >> 18));
            out += static_cast<char>(0x80 | ((unit >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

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
    const bool reserved = (attributes & 0x0000FFFFFFFFFFF8ull) != 0;
    std::optional<Words> rest;
    if (reserved) rest = say(SV_WORDS("gpt", "reserved bits set"));
    if (attributes >> 48) {
        const Words bits = literal(hexNumber(attributes >> 48, 4));
        rest = reserved ? say(SV_WORDS("gpt", "type-specific bits %1, reserved bits set"), {bits})
                        : say(SV_WORDS("gpt", "type-specific bits %1"), {bits});
    }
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

std::optional<std::uint64_t> GptHeader::entryArrayBytes() const {
    if (entrySize < kMinEntrySize || entrySize % 8 != 0) return std::nullopt;
    const std::uint64_t bytes = std::uint64_t{entryCount} * entrySize;
    if (bytes == 0 || bytes > kMaxEntryArrayBytes) return std::nullopt;
    return bytes;
}

bool GptEntry::used() const {
    return typeGuid != "00000000-0000-0000-0000-000000000000";
}

std::uint32_t gptCrc32(std::span<const std::uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most a 32-bit length at a time.
    while (!bytes.empty()) {
        const std::size_t part = std::min<std::size_t>(bytes.size(), 1u << 30);
        crc = crc32(crc, bytes.data(), static_cast<uInt>(part));
        bytes = bytes.subspan(part);
    }
    return static_cast<std::uint32_t>(crc);
}

std::string guidText(std::span<const std::uint8_t> b) {
    if (b.size() < 16) return {};
    char text[40];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[3],
                  b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

std::optional<GptHeader> parseGptHeader(std::span<const std::uint8_t> sector) {
    const ByteFields bytes(sector);
    if (bytes.text(0, 8) != "EFI PART") return std::nullopt;
    GptHeader header;
    header.revision = bytes.u32(8);
    header.headerSize = bytes.u32(12);
    header.storedCrc = bytes.u32(16);
    header.myLba = bytes.u64(24);
    header.alternateLba = bytes.u64(32);
    header.firstUsable = bytes.u64(40);
    header.lastUsable = bytes.u64(48);
    header.diskGuid = guidText(bytes.span(56, 16));
    header.entriesLba = bytes.u64(72);
    header.entryCount = bytes.u32(80);
    header.entrySize = bytes.u32(84);
    header.entriesCrc = bytes.u32(88);
    if (header.headerSize >= kMinHeaderSize && header.headerSize <= sector.size()) {
        std::vector<std::uint8_t> copy(sector.begin(), sector.begin() + header.headerSize);
        std::fill(copy.begin() + 16, copy.begin() + 20, 0);
        header.computedCrc = gptCrc32(copy);
    } else {
        header.computedCrc = ~header.storedCrc;  // no CRC can be computed over such a size
    }
    return header;
}

GptEntry parseGptEntry(std::span<const std::uint8_t> entry) {
    const ByteFields bytes(entry);
    return {guidText(bytes.span(0, 16)),
            guidText(bytes.span(16, 16)),
            bytes.u64(32),
            bytes.u64(40),
            bytes.u64(48),
            utf16Name(bytes.span(56, 72))};
}

Structure decodeGptHeader(std::span<const std::uint8_t> sector, std::uint32_t sectorSize,
                          std::uint64_t lba) {
    Structure gpt;
    gpt.kind = StructureKind::GptHeader;
    gpt.sectorSize = sectorSize;
    const auto header = parseGptHeader(sector);
    if (!header) return gpt;
    // A backup header says so itself: it lies after the one it backs up.
    gpt.copy = header->myLba > header->alternateLba ? Copy::Backup : Copy::Primary;
    const ByteFields bytes(sector);
    const bool backup = gpt.copy == Copy::Backup;
    const auto sectorAt = [](std::uint64_t where) {
        return say(SV_WORDS("partition-table", "sector %1"), {numeral(where)});
    };
    bytes.add(gpt, say(SV_WORDS("gpt", "signature")), 0, 8, literal("\"EFI PART\""));
    bytes.add(gpt, say(SV_WORDS("gpt", "revision")), 8, 4,
              literal(std::to_string(header->revision >> 16) + "." +
                      std::to_string(header->revision & 0xFFFF)));
    bytes.add(gpt, say(SV_WORDS("gpt", "header size")), 12, 4, bytesWords(header->headerSize));
    bytes.add(gpt, say(SV_WORDS("gpt", "header CRC32")), 16, 4,
              literal(hexNumber(header->storedCrc, 8)));
    bytes.add(gpt, say(SV_WORDS("partition-table", "reserved")), 20, 4,
              literal(hexNumber(bytes.u32(20), 8)));
    bytes.add(gpt, say(SV_WORDS("gpt", "my LBA")), 24, 8,
              backup ? say(SV_WORDS("gpt", "sector %1: a backup"), {numeral(header->myLba)})
                     : say(SV_WORDS("gpt", "sector %1: the primary"), {numeral(header->myLba)}));
    bytes.add(gpt,
              backup ? say(SV_WORDS("gpt", "primary LBA")) : say(SV_WORDS("gpt", "backup LBA")), 32,
              8, sectorAt(header->alternateLba), header->alternateLba);
    bytes.add(gpt, say(SV_WORDS("gpt", "first usable LBA")), 40, 8, sectorAt(header->firstUsable));
    bytes.add(gpt, say(SV_WORDS("gpt", "last usable LBA")), 48, 8, sectorAt(header->lastUsable));
    bytes.add(gpt, say(SV_WORDS("gpt", "disk GUID")), 56, 16, literal(header->diskGuid));
    bytes.add(gpt, say(SV_WORDS("gpt", "partition entries LBA")), 72, 8,
              sectorAt(header->entriesLba), header->entriesLba);
    bytes.add(gpt, say(SV_WORDS("gpt", "number of partition entries")), 80, 4,
              numeral(header->entryCount));
    bytes.add(gpt, say(SV_WORDS("gpt", "size of a partition entry")), 84, 4,
              bytesWords(header->entrySize));
    bytes.add(gpt, say(SV_WORDS("gpt", "partition entries CRC32")), 88, 4,
              literal(hexNumber(header->entriesCrc, 8)));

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
    if (!header->entryArrayBytes()) {
        gpt.checks.push_back({CheckId::GptEntryArrayShape,
                              say(SV_WORDS("gpt", "entry array shape")), false,
                              entryShapeWords(header->entryCount, header->entrySize)});
    }
    return gpt;
}

Structure decodeGptEntries(std::span<const std::uint8_t> sector, std::uint32_t sectorSize,
                           std::uint32_t firstEntry, std::uint32_t entrySize, Copy copy) {
    Structure entries;
    entries.kind = StructureKind::GptEntries;
    entries.copy = copy;
    entries.sectorSize = sectorSize;
    if (entrySize < kMinEntrySize) return entries;
    const ByteFields bytes(sector);
    for (std::uint32_t at = 0; at + entrySize <= sector.size(); at += entrySize) {
        const std::uint32_t number = firstEntry + at / entrySize;
        const GptEntry entry = parseGptEntry(bytes.span(at, entrySize));
        Structure parts;
        bytes.add(parts, say(SV_WORDS("gpt", "partition type GUID")), at, 16,
                  typeMeaning(entry.typeGuid));
        bytes.add(parts, say(SV_WORDS("gpt", "unique partition GUID")), at + 16, 16,
                  literal(entry.uniqueGuid));
        bytes.add(parts, say(SV_WORDS("partition-table", "first LBA")), at + 32, 8,
                  say(SV_WORDS("partition-table", "sector %1"), {numeral(entry.firstLba)}),
                  entry.used() ? std::optional<std::uint64_t>(entry.firstLba) : std::nullopt);
        bytes.add(parts, say(SV_WORDS("gpt", "last LBA")), at + 40, 8,
                  say(SV_WORDS("partition-table", "sector %1"), {numeral(entry.lastLba)}));
        bytes.add(parts, say(SV_WORDS("gpt", "attributes")), at + 48, 8,
                  attributesMeaning(entry.attributes));
        bytes.add(parts, say(SV_WORDS("gpt", "partition name")), at + 56, 72,
                  labelWords(entry.name));
        Words meaning = say(SV_WORDS("partition-table", "unused"));
        if (entry.used()) meaning = usedEntryMeaning(entry, sectorSize);
        Structure whole;
        bytes.add(whole, say(SV_WORDS("partition-table", "partition entry %1"), {numeral(number)}),
                  at, entrySize, meaning,
                  entry.used() ? std::optional<std::uint64_t>(entry.firstLba) : std::nullopt);
        whole.fields.front().children = std::move(parts.fields);
        entries.fields.push_back(std::move(whole.fields.front()));
    }
    return entries;
}
