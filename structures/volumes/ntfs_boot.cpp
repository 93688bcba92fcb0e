/*
 * Reads an NTFS boot sector's geometry and turns the sector into a field-by-field description.
 * Both the layout and the decoder take values as they stand, so a damaged sector still decodes and
 * its zeros become words or a failed check instead of an early exit. Cluster numbers and the
 * sector total are turned into drive sectors counted from the volume's start, which the caller
 * must have settled first, since a backup boot sector lies elsewhere.
 */
#include "structures/volumes/ntfs_boot.h"

#include <cstdio>
#include <string>

#include "structures/model/byte_fields.h"
#include "structures/model/field_words.h"
#include "structures/volumes/exfat_boot.h"
#include "structures/volumes/fat_boot.h"

namespace {

// A size byte of the boot sector: a count of units, or, when negative as a
// signed byte, 2 to the power of its magnitude bytes. 0 when it says nothing.
std::uint64_t sizeInBytes(std::uint8_t raw, std::uint64_t unitBytes) {
    // The sign picks the meaning: 0xF6 is -10, so 2^10 = 1024 bytes whatever the cluster size,
    // while 1 with 4096-byte clusters is 4096 bytes. From -32 down the result is 0, which also
    // keeps the shift small.
    const auto value = static_cast<std::int8_t>(raw);
    if (value > 0) return std::uint64_t{raw} * unitBytes;
    if (value < 0 && -value < 32) return std::uint64_t{1} << -value;
    return 0;
}

// Sectors per cluster has its own encoding: up to 0x80 the byte is a plain count, so 0x80 means
// 128 here though it would be negative in sizeInBytes. Above that it is a negated exponent: 0xF8
// gives 256 - 248 = 8, so 2^8 = 256 sectors. Exponents of 32 and more, bytes 0x81 to 0xE0, give 0,
// which callers read as no cluster size.
std::uint64_t clusterSectors(std::uint8_t raw) {
    if (raw <= 0x80) return raw;
    const int shift = 256 - raw;
    return shift < 32 ? std::uint64_t{1} << shift : 0;
}

}  // namespace

// The OEM ID alone decides. The 55 AA word is left out of the test, so a sector that lost it is
// still decoded and the loss is told in its field.
bool looksLikeNtfsBoot(std::span<const std::uint8_t> sector) {
    return sector.size() >= 512 && ByteFields(sector).text(3, 8) == "NTFS";
}

// Nothing is validated here: zeros pass through, and callers must test them before relying on a
// size. The sector must reach at least byte 80, which looksLikeNtfsBoot ensures.
NtfsLayout ntfsLayoutOf(std::span<const std::uint8_t> sector) {
    const ByteFields b(sector);
    NtfsLayout layout;
    layout.bytesPerSector = b.u16(11);
    layout.sectorsPerCluster = clusterSectors(b.u8(13));
    layout.totalSectors = b.u64(40);
    layout.mftCluster = b.u64(48);
    layout.mftMirrorCluster = b.u64(56);
    // The cluster size has to be known first, because a positive record byte counts clusters; a
    // negative one ignores it.
    layout.mftRecordBytes = static_cast<std::uint32_t>(
        sizeInBytes(b.u8(64), layout.sectorsPerCluster * layout.bytesPerSector));
    layout.serial = b.u64(72);
    return layout;
}

std::string ntfsSerialText(std::uint64_t serial) {
    // Sixteen digits and the terminator need 17 bytes.
    char text[20];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(serial));
    return text;
}

Structure decodeNtfsBoot(std::span<const std::uint8_t> sector, std::uint32_t driveSectorSize,
                         const VolumePosition& at) {
    const NtfsLayout layout = ntfsLayoutOf(sector);
    const ByteFields b(sector);
    Structure s;
    s.kind = StructureKind::NtfsBoot;
    s.copy = at.copy;
    s.sectorSize = driveSectorSize;
    // The boot sector's own size wins over the drive's, with a note, as for a 4096-byte-sector
    // volume read through 512-byte sectors. A size of 0 says nothing, so the drive's stays.
    if (layout.bytesPerSector != 0 && layout.bytesPerSector != driveSectorSize) {
        s.sectorSize = layout.bytesPerSector;
        s.notes.push_back(bootSectorSaysSize(layout.bytesPerSector, driveSectorSize));
    }
    const std::uint32_t size = s.sectorSize;
    const std::uint64_t clusterBytes = layout.sectorsPerCluster * layout.bytesPerSector;
    // Gives the drive sector where a cluster starts, or nothing without a cluster size. With a
    // volume at sector 2048, 4096-byte clusters and 512-byte drive sectors, cluster 4 lies at 2048
    // + 4 × 8 = 2080.
    const auto clusterSector = [&](std::uint64_t cluster) -> std::optional<std::uint64_t> {
        if (clusterBytes == 0) return std::nullopt;
        return driveSectorAt(at.volumeStart, cluster, clusterBytes, driveSectorSize);
    };

    const Words unused = say(SV_WORDS("partition-table", "unused"));
    b.add(s, literal("JumpInstruction"), 0, 3, say(SV_WORDS("fat", "jump to the boot code")));
    b.add(s, literal("OemID"), 3, 8, labelWords(b.text(3, 8)));
    b.add(s, literal("BytesPerSector"), 11, 2,
          say(SV_WORDS("fat", "%1 bytes per sector"), {numeral(layout.bytesPerSector)}));
    b.add(s, literal("SectorsPerCluster"), 13, 1,
          layout.sectorsPerCluster == 0
              ? say(SV_WORDS("volume", "0: no cluster size"))
              : say(SV_WORDS("fat", "%1 sectors per cluster, %2"),
                    {numeral(layout.sectorsPerCluster), sizeWords(clusterBytes)}));
    b.add(s, literal("ReservedSectors"), 14, 2,
          say(SV_WORDS("volume", "%1 reserved sectors"), {numeral(b.u16(14))}));
    b.add(s, literal("Unused1"), 16, 5, say(SV_WORDS("volume", "unused (0 on NTFS)")));
    const Words media = literal(hexNumber(b.u8(21), 2));
    b.add(s, literal("MediaDescriptor"), 21, 1,
          b.u8(21) == 0xF8 ? say(SV_WORDS("fat", "%1: fixed disk"), {media}) : media);
    b.add(s, literal("Unused2"), 22, 2, unused);
    b.add(s, literal("SectorsPerTrack"), 24, 2,
          say(SV_WORDS("fat", "%1 sectors per track"), {numeral(b.u16(24))}));
    b.add(s, literal("NumberOfHeads"), 26, 2,
          say(SV_WORDS("fat", "%1 heads"), {numeral(b.u16(26))}));
    b.add(s, literal("HiddenSectors"), 28, 4,
          say(SV_WORDS("fat", "%1 hidden sectors before the volume"), {numeral(b.u32(28))}));
    b.add(s, literal("Unused3"), 32, 4, unused);
    b.add(s, literal("Unused4"), 36, 4, say(SV_WORDS("volume", "unused (80 00 80 00 as written)")));
    // Counted from the volume's start and not from the decoded sector, so primary and backup both
    // point to the same place. The total is in the boot sector's units: 1000 sectors of 4096 bytes
    // are 8000 drive sectors of 512.
    const auto backup = driveSectorAt(at.volumeStart, layout.totalSectors, size, driveSectorSize);
    b.add(s, literal("TotalSectors"), 40, 8,
          say(SV_WORDS("volume", "%1; the backup boot sector lies in the sector after them"),
              {sectorsWords(layout.totalSectors, size)}),
          backup);
    b.add(s, literal("MftClusterNumber"), 48, 8,
          say(SV_WORDS("volume", "$MFT at cluster %1"), {numeral(layout.mftCluster)}),
          clusterSector(layout.mftCluster));
    b.add(s, literal("MftMirrClusterNumber"), 56, 8,
          say(SV_WORDS("volume", "$MFTMirr at cluster %1"), {numeral(layout.mftMirrorCluster)}),
          clusterSector(layout.mftMirrorCluster));
    b.add(s, literal("ClustersPerMftRecord"), 64, 1,
          layout.mftRecordBytes == 0 ? say(SV_WORDS("volume", "no record size"))
                                     : say(SV_WORDS("volume", "%1 bytes per MFT record"),
                                           {numeral(layout.mftRecordBytes)}));
    b.add(s, literal("Unused5"), 65, 3, unused);
    // Same encoding as the MFT record size, so 0xF4, or -12, gives 4096 bytes.
    const std::uint64_t indexBytes = sizeInBytes(b.u8(68), clusterBytes);
    b.add(s, literal("ClustersPerIndexBuffer"), 68, 1,
          indexBytes == 0
              ? say(SV_WORDS("volume", "no index buffer size"))
              : say(SV_WORDS("volume", "%1 bytes per index buffer"), {numeral(indexBytes)}));
    b.add(s, literal("Unused6"), 69, 3, unused);
    b.add(s, literal("VolumeSerialNumber"), 72, 8,
          say(SV_WORDS("fat", "volume serial %1"), {literal(ntfsSerialText(layout.serial))}));
    b.add(s, literal("Checksum"), 80, 4, say(SV_WORDS("volume", "unused checksum")));
    b.add(s, literal("EndOfSectorMarker"), 510, 2, bootSignatureWords(b.u16(510) == 0xAA55));
    // This check appears only when it fails. Bytes per sector is named first if both are zero, and
    // a cluster byte such as 0xC0, whose exponent is 64, fails like a plain 0.
    if (layout.bytesPerSector == 0 || layout.sectorsPerCluster == 0) {
        s.checks.push_back({CheckId::NtfsBpb, literal("BPB"), false,
                            layout.bytesPerSector == 0
                                ? say(SV_WORDS("fat", "%1 bytes per sector"), {numeral(0)})
                                : say(SV_WORDS("volume", "no valid sectors per cluster"))});
    }
    return s;
}
