#include "structures/volumes/exfat_boot.h"

#include <string>

#include "structures/model/byte_fields.h"

namespace {

std::string flagsText(std::uint16_t flags) {
    std::string text = (flags & 1) ? "second FAT active" : "first FAT active";
    text += (flags & 2) ? ", volume dirty" : ", volume clean";
    if (flags & 4) text += ", media failure";
    return text;
}

}  // namespace

bool looksLikeExfatBoot(std::span<const std::uint8_t> sector) {
    if (sector.size() < 512) return false;
    const ByteFields b(sector);
    if (b.text(3, 8) != "EXFAT") return false;
    for (std::uint32_t i = 11; i < 64; ++i) {
        if (sector[i] != 0) return false;
    }
    return true;
}

std::uint32_t exfatSectorSize(std::span<const std::uint8_t> bootSector) {
    const std::uint8_t shift = ByteFields(bootSector).u8(108);
    return shift >= 9 && shift <= 12 ? 1u << shift : 0;
}

Structure decodeExfatBoot(std::span<const std::uint8_t> sector, std::uint32_t driveSectorSize,
                          const VolumePosition& at) {
    const ByteFields b(sector);
    Structure s;
    s.kind = StructureKind::ExfatBoot;
    s.copy = at.copy;
    s.sectorSize = driveSectorSize;
    const std::uint8_t sectorShift = b.u8(108);
    const std::uint8_t clusterShift = b.u8(109);
    const std::uint32_t size = exfatSectorSize(sector);
    if (size == 0) {
        s.checks.push_back(
            {"BytesPerSectorShift", false, std::to_string(sectorShift) + " lies outside 9 to 12"});
    } else if (size != driveSectorSize) {
        s.sectorSize = size;
        s.notes.push_back("the boot sector says " + std::to_string(size) +
                          " bytes per sector, the drive has " + std::to_string(driveSectorSize) +
                          "; decoded in the boot sector's sectors");
    }
    const std::uint32_t unit = s.sectorSize;
    const auto at_ = [&](std::uint64_t sectors) {
        return driveSectorAt(at.volumeStart, sectors, unit, driveSectorSize);
    };
    const bool clusterValid = size != 0 && sectorShift + clusterShift <= 25;
    if (!clusterValid && size != 0) {
        s.checks.push_back(
            {"SectorsPerClusterShift", false,
             "clusters larger than 32 MiB (shift " + std::to_string(clusterShift) + ")"});
    }
    const std::uint64_t clusterSectors = clusterValid ? std::uint64_t{1} << clusterShift : 0;

    b.add(s, "JumpBoot", 0, 3, "jump to the boot code");
    b.add(s, "FileSystemName", 3, 8, labelText(b.text(3, 8)));
    b.add(s, "MustBeZero", 11, 53, "zero where FAT keeps its BPB");
    b.add(s, "PartitionOffset", 64, 8,
          b.u64(64) == 0
              ? std::string("0: not given")
              : "the volume starts at sector " + std::to_string(b.u64(64)) + " of the drive");
    b.add(s, "VolumeLength", 72, 8, sectorsText(b.u64(72), unit));
    b.add(s, "FatOffset", 80, 4, "the first FAT at sector " + std::to_string(b.u32(80)),
          at_(b.u32(80)));
    b.add(s, "FatLength", 84, 4, sectorsText(b.u32(84), unit) + " per FAT");
    b.add(s, "ClusterHeapOffset", 88, 4, "the cluster heap at sector " + std::to_string(b.u32(88)),
          at_(b.u32(88)));
    b.add(s, "ClusterCount", 92, 4, std::to_string(b.u32(92)) + " clusters");
    const std::uint32_t root = b.u32(96);
    std::optional<std::uint64_t> rootSector;
    if (clusterValid && root >= 2) rootSector = at_(b.u32(88) + (root - 2) * clusterSectors);
    b.add(s, "FirstClusterOfRootDirectory", 96, 4,
          "the root directory at cluster " + std::to_string(root), rootSector);
    b.add(s, "VolumeSerialNumber", 100, 4, "volume serial " + dashedSerial(b.u32(100)));
    b.add(s, "FileSystemRevision", 104, 2,
          "revision " + std::to_string(b.u8(105)) + "." + (b.u8(104) < 10 ? "0" : "") +
              std::to_string(b.u8(104)));
    b.add(s, "VolumeFlags", 106, 2, flagsText(b.u16(106)));
    b.add(s, "BytesPerSectorShift", 108, 1,
          size == 0 ? std::to_string(sectorShift) + ": not a valid shift"
                    : std::to_string(size) + " bytes per sector");
    b.add(s, "SectorsPerClusterShift", 109, 1,
          clusterValid ? std::to_string(clusterSectors) + " sectors per cluster, " +
                             binarySize(clusterSectors * size)
                       : std::to_string(clusterShift) + ": not a valid shift");
    b.add(s, "NumberOfFats", 110, 1,
          std::to_string(b.u8(110)) + (b.u8(110) == 1 ? " FAT" : " FATs"));
    b.add(s, "DriveSelect", 111, 1, hexNumber(b.u8(111), 2) + ": BIOS drive number");
    b.add(s, "PercentInUse", 112, 1,
          b.u8(112) == 0xFF ? std::string("not known") : std::to_string(b.u8(112)) + "% in use");
    b.add(s, "Reserved", 113, 7, "reserved");
    b.add(s, "BootSignature", 510, 2,
          b.u16(510) == 0xAA55 ? "55 AA: boot signature" : "no boot signature");
    return s;
}

bool hasExtendedBootSignature(std::span<const std::uint8_t> sector) {
    return sector.size() >= 4 &&
           ByteFields(sector).u32(static_cast<std::uint32_t>(sector.size() - 4)) == 0xAA550000;
}

Structure decodeExfatExtendedBoot(std::span<const std::uint8_t> sector,
                                  std::uint32_t driveSectorSize, const VolumePosition& at) {
    const ByteFields b(sector);
    Structure s;
    s.kind = StructureKind::ExfatExtendedBoot;
    s.copy = at.copy;
    s.sectorSize = driveSectorSize;
    const auto size = static_cast<std::uint32_t>(sector.size());
    b.add(s, "ExtendedBootCode", 0, size - 4, "boot code");
    b.add(s, "ExtendedBootSignature", size - 4, 4, "00 00 55 AA: extended boot signature");
    return s;
}

std::uint32_t exfatBootChecksum(std::span<const std::uint8_t> region, std::uint32_t sectorSize) {
    std::uint32_t checksum = 0;
    const std::size_t length =
        std::min<std::size_t>(region.size(), std::size_t{sectorSize} * kExfatChecksumSector);
    for (std::size_t i = 0; i < length; ++i) {
        if (i == 106 || i == 107 || i == 112) continue;
        checksum = ((checksum & 1) ? 0x80000000u : 0) + (checksum >> 1) + region[i];
    }
    return checksum;
}

bool repeatsOneValue(std::span<const std::uint8_t> sector) {
    if (sector.size() < 8 || sector.size() % 4 != 0) return false;
    for (std::size_t i = 4; i < sector.size(); ++i) {
        if (sector[i] != sector[i % 4]) return false;
    }
    return true;
}

Check exfatChecksumCheck(std::span<const std::uint8_t> checksumSector,
                         std::span<const std::uint8_t> region, std::uint32_t sectorSize) {
    const std::uint32_t computed = exfatBootChecksum(region, sectorSize);
    const ByteFields b(checksumSector);
    const std::uint32_t stored = b.u32(0);
    const bool same = repeatsOneValue(checksumSector) && stored == computed;
    return {"boot region checksum", same,
            "stored " + hexNumber(stored, 8).substr(2) +
                (repeatsOneValue(checksumSector) ? "" : " (not repeated throughout)") +
                ", computed " + hexNumber(computed, 8).substr(2)};
}

Structure decodeExfatChecksum(std::span<const std::uint8_t> sector,
                              std::span<const std::uint8_t> region, std::uint32_t sectorSize,
                              const VolumePosition& at) {
    const ByteFields b(sector);
    Structure s;
    s.kind = StructureKind::ExfatChecksum;
    s.copy = at.copy;
    s.sectorSize = sectorSize;
    b.add(s, "BootChecksum", 0, 4,
          "checksum " + hexNumber(b.u32(0), 8).substr(2) + " of sectors 0 to 10, repeated " +
              std::to_string(sector.size() / 4) + " times");
    s.checks.push_back(exfatChecksumCheck(sector, region, sectorSize));
    return s;
}
