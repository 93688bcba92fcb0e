#include "structures/partitions/gpt_table.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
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

std::string typeMeaning(const std::string& guid) {
    const std::string name = gptTypeName(guid);
    if (guid == "00000000-0000-0000-0000-000000000000") return "unused";
    return name.empty() ? guid + " (a type no table here knows)" : name + " (" + guid + ")";
}

std::string attributesMeaning(std::uint64_t attributes) {
    if (attributes == 0) return "none";
    std::string text;
    const auto add = [&text](const char* what) {
        text += (text.empty() ? "" : ", ") + std::string(what);
    };
    if (attributes & 1) add("required by the platform");
    if (attributes & 2) add("ignored by EFI");
    if (attributes & 4) add("legacy BIOS bootable");
    if (attributes >> 48) add(("type-specific bits " + hexNumber(attributes >> 48, 4)).c_str());
    if (attributes & 0x0000FFFFFFFFFFF8ull) add("reserved bits set");
    return text;
}

}  // namespace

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
    bytes.add(gpt, "signature", 0, 8, "\"EFI PART\"");
    bytes.add(
        gpt, "revision", 8, 4,
        std::to_string(header->revision >> 16) + "." + std::to_string(header->revision & 0xFFFF));
    bytes.add(gpt, "header size", 12, 4, std::to_string(header->headerSize) + " bytes");
    bytes.add(gpt, "header CRC32", 16, 4, hexNumber(header->storedCrc, 8));
    bytes.add(gpt, "reserved", 20, 4, hexNumber(bytes.u32(20), 8));
    bytes.add(
        gpt, "my LBA", 24, 8,
        "sector " + std::to_string(header->myLba) + (backup ? ": a backup" : ": the primary"));
    bytes.add(gpt, backup ? "primary LBA" : "backup LBA", 32, 8,
              "sector " + std::to_string(header->alternateLba), header->alternateLba);
    bytes.add(gpt, "first usable LBA", 40, 8, "sector " + std::to_string(header->firstUsable));
    bytes.add(gpt, "last usable LBA", 48, 8, "sector " + std::to_string(header->lastUsable));
    bytes.add(gpt, "disk GUID", 56, 16, header->diskGuid);
    bytes.add(gpt, "partition entries LBA", 72, 8, "sector " + std::to_string(header->entriesLba),
              header->entriesLba);
    bytes.add(gpt, "number of partition entries", 80, 4, std::to_string(header->entryCount));
    bytes.add(gpt, "size of a partition entry", 84, 4,
              std::to_string(header->entrySize) + " bytes");
    bytes.add(gpt, "partition entries CRC32", 88, 4, hexNumber(header->entriesCrc, 8));

    gpt.checks.push_back({"header CRC32", header->crcOk(),
                          header->headerSize < kMinHeaderSize || header->headerSize > sector.size()
                              ? "a header size of " + std::to_string(header->headerSize) +
                                    " bytes leaves nothing to check"
                              : "stored " + hexNumber(header->storedCrc, 8).substr(2) +
                                    ", computed " + hexNumber(header->computedCrc, 8).substr(2)});
    gpt.checks.push_back({"where it lies", header->myLba == lba,
                          "its own LBA field says sector " + std::to_string(header->myLba) +
                              ", it lies at sector " + std::to_string(lba)});
    if (!header->entryArrayBytes()) {
        gpt.checks.push_back({"entry array shape", false,
                              std::to_string(header->entryCount) + " entries of " +
                                  std::to_string(header->entrySize) +
                                  " bytes: no table has that shape"});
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
        bytes.add(parts, "partition type GUID", at, 16, typeMeaning(entry.typeGuid));
        bytes.add(parts, "unique partition GUID", at + 16, 16, entry.uniqueGuid);
        bytes.add(parts, "first LBA", at + 32, 8, "sector " + std::to_string(entry.firstLba),
                  entry.used() ? std::optional<std::uint64_t>(entry.firstLba) : std::nullopt);
        bytes.add(parts, "last LBA", at + 40, 8, "sector " + std::to_string(entry.lastLba));
        bytes.add(parts, "attributes", at + 48, 8, attributesMeaning(entry.attributes));
        bytes.add(parts, "partition name", at + 56, 72,
                  entry.name.empty() ? "none" : "\"" + entry.name + "\"");
        std::string meaning = "unused";
        if (entry.used()) {
            const std::uint64_t count =
                entry.lastLba >= entry.firstLba ? entry.lastLba - entry.firstLba + 1 : 0;
            const std::string name = gptTypeName(entry.typeGuid);
            meaning = (name.empty() ? entry.typeGuid : name) + ", sectors " +
                      std::to_string(entry.firstLba) + " to " + std::to_string(entry.lastLba) +
                      " (" + sectorsText(count, sectorSize) + ")";
            if (!entry.name.empty()) meaning += ", \"" + entry.name + "\"";
            if (entry.lastLba < entry.firstLba) meaning += ": it ends before it starts";
        }
        Structure whole;
        bytes.add(whole, "partition entry " + std::to_string(number), at, entrySize, meaning,
                  entry.used() ? std::optional<std::uint64_t>(entry.firstLba) : std::nullopt);
        whole.fields.front().children = std::move(parts.fields);
        entries.fields.push_back(std::move(whole.fields.front()));
    }
    return entries;
}
