#include "structures/volumes/ntfs_boot.h"

#include <cstdio>
#include <string>

#include "structures/model/byte_fields.h"

namespace {

// A size byte of the boot sector: a count of units, or, when negative as a
// signed byte, 2 to the power of its magnitude bytes. 0 when it says nothing.
std::uint64_t sizeInBytes(std::uint8_t raw, std::uint64_t unitBytes) {
    const auto value = static_cast<std::int8_t>(raw);
    if (value > 0) return std::uint64_t{raw} * unitBytes;
    if (value < 0 && -value < 32) return std::uint64_t{1} << -value;
    return 0;
}

std::uint64_t clusterSectors(std::uint8_t raw) {
    if (raw <= 0x80) return raw;
    const int shift = 256 - raw;
    return shift < 32 ? std::uint64_t{1} << shift : 0;
}

}  // namespace

bool looksLikeNtfsBoot(std::span<const std::uint8_t> sector) {
    return sector.size() >= 512 && ByteFields(sector).text(3, 8) == "NTFS";
}

NtfsLayout ntfsLayoutOf(std::span<const std::uint8_t> sector) {
    const ByteFields b(sector);
    NtfsLayout layout;
    layout.bytesPerSector = b.u16(11);
    layout.sectorsPerCluster = clusterSectors(b.u8(13));
    layout.totalSectors = b.u64(40);
    layout.mftCluster = b.u64(48);
    layout.mftMirrorCluster = b.u64(56);
    layout.mftRecordBytes = static_cast<std::uint32_t>(
        sizeInBytes(b.u8(64), layout.sectorsPerCluster * layout.bytesPerSector));
    layout.serial = b.u64(72);
    return layout;
}

std::string ntfsSerialText(std::uint64_t serial) {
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
    if (layout.bytesPerSector != 0 && layout.bytesPerSector != driveSectorSize) {
        s.sectorSize = layout.bytesPerSector;
        s.notes.push_back("the boot sector says " + std::to_string(layout.bytesPerSector) +
                          " bytes per sector, the drive has " + std::to_string(driveSectorSize) +
                          "; decoded in the boot sector's sectors");
    }
    const std::uint32_t size = s.sectorSize;
    const std::uint64_t clusterBytes = layout.sectorsPerCluster * layout.bytesPerSector;
    const auto clusterSector = [&](std::uint64_t cluster) -> std::optional<std::uint64_t> {
        if (clusterBytes == 0) return std::nullopt;
        return driveSectorAt(at.volumeStart, cluster, clusterBytes, driveSectorSize);
    };

    b.add(s, "JumpInstruction", 0, 3, "jump to the boot code");
    b.add(s, "OemID", 3, 8, labelText(b.text(3, 8)));
    b.add(s, "BytesPerSector", 11, 2, std::to_string(layout.bytesPerSector) + " bytes per sector");
    b.add(s, "SectorsPerCluster", 13, 1,
          layout.sectorsPerCluster == 0 ? std::string("0: no cluster size")
                                        : std::to_string(layout.sectorsPerCluster) +
                                              " sectors per cluster, " + binarySize(clusterBytes));
    b.add(s, "ReservedSectors", 14, 2, std::to_string(b.u16(14)) + " reserved sectors");
    b.add(s, "Unused1", 16, 5, "unused (0 on NTFS)");
    b.add(s, "MediaDescriptor", 21, 1,
          hexNumber(b.u8(21), 2) + (b.u8(21) == 0xF8 ? ": fixed disk" : ""));
    b.add(s, "Unused2", 22, 2, "unused");
    b.add(s, "SectorsPerTrack", 24, 2, std::to_string(b.u16(24)) + " sectors per track");
    b.add(s, "NumberOfHeads", 26, 2, std::to_string(b.u16(26)) + " heads");
    b.add(s, "HiddenSectors", 28, 4,
          std::to_string(b.u32(28)) + " hidden sectors before the volume");
    b.add(s, "Unused3", 32, 4, "unused");
    b.add(s, "Unused4", 36, 4, "unused (80 00 80 00 as written)");
    const auto backup = driveSectorAt(at.volumeStart, layout.totalSectors, size, driveSectorSize);
    b.add(s, "TotalSectors", 40, 8,
          sectorsText(layout.totalSectors, size) +
              "; the backup boot sector lies in the sector after them",
          backup);
    b.add(s, "MftClusterNumber", 48, 8, "$MFT at cluster " + std::to_string(layout.mftCluster),
          clusterSector(layout.mftCluster));
    b.add(s, "MftMirrClusterNumber", 56, 8,
          "$MFTMirr at cluster " + std::to_string(layout.mftMirrorCluster),
          clusterSector(layout.mftMirrorCluster));
    b.add(s, "ClustersPerMftRecord", 64, 1,
          layout.mftRecordBytes == 0
              ? std::string("no record size")
              : std::to_string(layout.mftRecordBytes) + " bytes per MFT record");
    b.add(s, "Unused5", 65, 3, "unused");
    const std::uint64_t indexBytes = sizeInBytes(b.u8(68), clusterBytes);
    b.add(s, "ClustersPerIndexBuffer", 68, 1,
          indexBytes == 0 ? std::string("no index buffer size")
                          : std::to_string(indexBytes) + " bytes per index buffer");
    b.add(s, "Unused6", 69, 3, "unused");
    b.add(s, "VolumeSerialNumber", 72, 8, "volume serial " + ntfsSerialText(layout.serial));
    b.add(s, "Checksum", 80, 4, "unused checksum");
    b.add(s, "EndOfSectorMarker", 510, 2,
          b.u16(510) == 0xAA55 ? "55 AA: boot signature" : "no boot signature");
    if (layout.bytesPerSector == 0 || layout.sectorsPerCluster == 0) {
        s.checks.push_back(
            {"BPB", false,
             layout.bytesPerSector == 0 ? "0 bytes per sector" : "no valid sectors per cluster"});
    }
    return s;
}
