#include "structures/volumes/fat_boot.h"

#include <bit>
#include <string>

#include "structures/model/byte_fields.h"

namespace {

bool validMedia(std::uint8_t media) {
    return media == 0xF0 || media >= 0xF8;
}

bool validSectorSize(std::uint32_t bytes) {
    return bytes >= 512 && bytes <= 4096 && std::has_single_bit(bytes);
}

std::string mediaMeaning(std::uint8_t media) {
    if (media == 0xF8) return "fixed disk";
    if (media == 0xF0) return "removable medium (3.5\" floppy and others)";
    return validMedia(media) ? "removable medium" : "not a media byte";
}

std::string plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

// What a decoded structure's pointers are, counted in drive sectors.
std::optional<std::uint64_t> volumeSector(const VolumePosition& at, std::uint64_t sectors,
                                          std::uint32_t bpbSectorSize,
                                          std::uint32_t driveSectorSize) {
    return driveSectorAt(at.volumeStart, sectors, bpbSectorSize, driveSectorSize);
}

void addLayoutChecks(Structure& s, const FatLayout& layout, const ByteFields& b) {
    if (layout.bytesPerSector == 0 || layout.sectorsPerCluster == 0) {
        s.checks.push_back({"BPB", false,
                            std::string(layout.bytesPerSector == 0 ? "0 bytes per sector"
                                                                   : "0 sectors per cluster") +
                                ": the cluster count and the FAT type cannot be reckoned"});
    } else if (!layout.reckoned) {
        s.checks.push_back(
            {"BPB", false, "the reserved sectors, FATs and root directory exceed the volume"});
    } else {
        const char* rule = layout.kind == StructureKind::Fat12Boot   ? "fewer than 4085"
                           : layout.kind == StructureKind::Fat16Boot ? "4085 to 65524"
                                                                     : "65525 or more";
        s.checks.push_back({"cluster count", true,
                            std::to_string(layout.clusters) + " data clusters: " +
                                std::string(kindName(layout.kind)) + " (" + rule + ")"});
    }
    if (!layout.reckoned) {
        s.notes.push_back(std::string("FAT type taken from the BPB's layout: ") +
                          (layout.fat32Layout ? "BPB_FATSz16 is 0, the FAT32 fields follow"
                                              : "the FAT12/16 fields follow"));
    }
    const std::string typeLabel = b.text(layout.fat32Layout ? 82 : 54, 8);
    const std::string named(kindName(layout.kind));
    if (layout.reckoned && typeLabel.rfind("FAT1", 0) == 0 && typeLabel.size() == 5 &&
        typeLabel != "FAT" + named.substr(3)) {
        s.notes.push_back("the label string says " + typeLabel + ", the cluster count makes it " +
                          "FAT" + named.substr(3));
    }
}

void addCommonFields(Structure& s, const ByteFields& b, std::uint32_t sectorSize) {
    b.add(s, "BS_jmpBoot", 0, 3, "jump to the boot code");
    b.add(s, "BS_OEMName", 3, 8, labelText(b.text(3, 8)));
    b.add(s, "BPB_BytsPerSec", 11, 2, plural(b.u16(11), "byte per sector", "bytes per sector"));
    const std::uint32_t perCluster = b.u8(13);
    b.add(s, "BPB_SecPerClus", 13, 1,
          plural(perCluster, "sector", "sectors") + " per cluster, " +
              binarySize(std::uint64_t{perCluster} * b.u16(11)));
    b.add(s, "BPB_RsvdSecCnt", 14, 2, sectorsText(b.u16(14), sectorSize) + " reserved");
    b.add(s, "BPB_NumFATs", 16, 1, plural(b.u8(16), "FAT", "FATs"));
    b.add(s, "BPB_RootEntCnt", 17, 2,
          plural(b.u16(17), "root directory entry", "root directory entries"));
    b.add(s, "BPB_TotSec16", 19, 2,
          b.u16(19) == 0 ? "0: the count is in BPB_TotSec32"
                         : sectorsText(b.u16(19), sectorSize) + " in the volume");
    b.add(s, "BPB_Media", 21, 1, hexNumber(b.u8(21), 2) + ": " + mediaMeaning(b.u8(21)));
    b.add(s, "BPB_FATSz16", 22, 2,
          b.u16(22) == 0 ? "0: the FAT size is in BPB_FATSz32"
                         : sectorsText(b.u16(22), sectorSize) + " per FAT");
    b.add(s, "BPB_SecPerTrk", 24, 2, plural(b.u16(24), "sector", "sectors") + " per track");
    b.add(s, "BPB_NumHeads", 26, 2, plural(b.u16(26), "head", "heads"));
    b.add(s, "BPB_HiddSec", 28, 4,
          plural(b.u32(28), "hidden sector", "hidden sectors") + " before the volume");
    b.add(s, "BPB_TotSec32", 32, 4,
          b.u32(32) == 0 ? "0: the count is in BPB_TotSec16"
                         : sectorsText(b.u32(32), sectorSize) + " in the volume");
}

void addExtendedFields(Structure& s, const ByteFields& b, std::uint32_t at) {
    b.add(s, "BS_DrvNum", at, 1, hexNumber(b.u8(at), 2) + ": BIOS drive number");
    b.add(s, "BS_Reserved1", at + 1, 1, "reserved");
    const std::uint8_t bootSig = b.u8(at + 2);
    b.add(s, "BS_BootSig", at + 2, 1,
          bootSig == 0x29 ? "0x29: the serial, label and type string follow"
                          : hexNumber(bootSig, 2) + ": no serial, label or type string");
    b.add(s, "BS_VolID", at + 3, 4, "volume serial " + dashedSerial(b.u32(at + 3)));
    b.add(s, "BS_VolLab", at + 7, 11, "volume label " + labelText(b.text(at + 7, 11)));
    b.add(s, "BS_FilSysType", at + 18, 8,
          labelText(b.text(at + 18, 8)) + " (a label only; the type comes from the cluster count)");
}

void addFat32Fields(Structure& s, const ByteFields& b, std::uint32_t sectorSize,
                    std::uint32_t driveSectorSize, const VolumePosition& at) {
    b.add(s, "BPB_FATSz32", 36, 4, sectorsText(b.u32(36), sectorSize) + " per FAT");
    const std::uint16_t flags = b.u16(40);
    b.add(s, "BPB_ExtFlags", 40, 2,
          (flags & 0x80) ? "only FAT " + std::to_string(flags & 0x0F) + " is active"
                         : "every FAT is mirrored");
    b.add(s, "BPB_FSVer", 42, 2,
          "version " + std::to_string(b.u8(43)) + "." + std::to_string(b.u8(42)));
    b.add(s, "BPB_RootClus", 44, 4, "root directory at cluster " + std::to_string(b.u32(44)));
    const std::uint16_t fsInfo = b.u16(48);
    b.add(s, "BPB_FSInfo", 48, 2, "FSInfo at sector " + std::to_string(fsInfo) + " of the volume",
          volumeSector(at, fsInfo, sectorSize, driveSectorSize));
    const std::uint16_t backup = b.u16(50);
    const bool hasBackup = backup != 0 && backup != 0xFFFF;
    b.add(s, "BPB_BkBootSec", 50, 2,
          hasBackup ? "backup boot sector at sector " + std::to_string(backup) + " of the volume"
                    : "no backup boot sector",
          hasBackup ? volumeSector(at, backup, sectorSize, driveSectorSize) : std::nullopt);
    b.add(s, "BPB_Reserved", 52, 12, "reserved");
    addExtendedFields(s, b, 64);
}

}  // namespace

bool looksLikeFatBoot(std::span<const std::uint8_t> sector) {
    if (sector.size() < 512) return false;
    const ByteFields b(sector);
    const bool jump = (b.u8(0) == 0xEB && b.u8(2) == 0x90) || b.u8(0) == 0xE9;
    if (!jump || !validMedia(b.u8(21)) || b.u8(16) == 0) return false;
    const std::uint32_t perCluster = b.u8(13);
    const bool saneBpb = validSectorSize(b.u16(11)) && perCluster != 0 &&
                         std::has_single_bit(perCluster) && b.u16(14) != 0;
    const bool typeString = b.text(54, 3) == "FAT" || b.text(82, 3) == "FAT";
    return saneBpb || typeString;
}

FatLayout fatLayoutOf(std::span<const std::uint8_t> sector) {
    const ByteFields b(sector);
    FatLayout layout;
    layout.bytesPerSector = b.u16(11);
    layout.sectorsPerCluster = b.u8(13);
    layout.reservedSectors = b.u16(14);
    layout.fats = b.u8(16);
    layout.rootEntries = b.u16(17);
    layout.totalSectors = b.u16(19) != 0 ? b.u16(19) : b.u32(32);
    layout.fat32Layout = b.u16(22) == 0;
    layout.fatSectors = layout.fat32Layout ? b.u32(36) : b.u16(22);
    layout.kind = layout.fat32Layout ? StructureKind::Fat32Boot : StructureKind::Fat16Boot;
    if (!layout.fat32Layout && b.text(54, 5) == "FAT12") layout.kind = StructureKind::Fat12Boot;
    if (layout.bytesPerSector == 0 || layout.sectorsPerCluster == 0) return layout;

    layout.rootDirSectors =
        (layout.rootEntries * 32 + layout.bytesPerSector - 1) / layout.bytesPerSector;
    layout.firstDataSector = std::uint64_t{layout.reservedSectors} +
                             std::uint64_t{layout.fats} * layout.fatSectors + layout.rootDirSectors;
    if (layout.firstDataSector > layout.totalSectors) return layout;
    layout.clusters = (layout.totalSectors - layout.firstDataSector) / layout.sectorsPerCluster;
    layout.reckoned = true;
    layout.kind = layout.clusters < 4085    ? StructureKind::Fat12Boot
                  : layout.clusters < 65525 ? StructureKind::Fat16Boot
                                            : StructureKind::Fat32Boot;
    return layout;
}

Structure decodeFatBoot(std::span<const std::uint8_t> sector, std::uint32_t driveSectorSize,
                        const VolumePosition& at) {
    const FatLayout layout = fatLayoutOf(sector);
    const ByteFields b(sector);
    Structure s;
    s.kind = layout.kind;
    s.copy = at.copy;
    s.sectorSize = driveSectorSize;
    if (layout.bytesPerSector != 0 && layout.bytesPerSector != driveSectorSize) {
        s.sectorSize = layout.bytesPerSector;
        s.notes.push_back("the BPB says " + std::to_string(layout.bytesPerSector) +
                          " bytes per sector, the drive has " + std::to_string(driveSectorSize) +
                          "; decoded in the BPB's sectors");
    }
    addCommonFields(s, b, s.sectorSize);
    if (layout.fat32Layout) {
        addFat32Fields(s, b, s.sectorSize, driveSectorSize, at);
    } else {
        addExtendedFields(s, b, 36);
    }
    b.add(s, "Signature_word", 510, 2,
          b.u16(510) == 0xAA55 ? "55 AA: boot signature" : "no boot signature");
    addLayoutChecks(s, layout, b);
    return s;
}

bool looksLikeFsInfo(std::span<const std::uint8_t> sector) {
    const ByteFields b(sector);
    return sector.size() >= 512 && b.u32(0) == 0x41615252 && b.u32(484) == 0x61417272 &&
           b.u32(508) == 0xAA550000;
}

Structure decodeFsInfo(std::span<const std::uint8_t> sector, std::uint32_t driveSectorSize,
                       const VolumePosition& at) {
    const ByteFields b(sector);
    Structure s;
    s.kind = StructureKind::Fat32FsInfo;
    s.copy = at.copy;
    s.sectorSize = driveSectorSize;
    const auto countText = [](std::uint32_t n, const char* what) {
        return n == 0xFFFFFFFF ? std::string("unknown (FFFFFFFF)") : std::to_string(n) + what;
    };
    b.add(s, "FSI_LeadSig", 0, 4, "\"RRaA\": FSInfo lead signature");
    b.add(s, "FSI_Reserved1", 4, 480, "reserved");
    b.add(s, "FSI_StrucSig", 484, 4, "\"rrAa\": FSInfo structure signature");
    b.add(s, "FSI_Free_Count", 488, 4, countText(b.u32(488), " free clusters"));
    b.add(s, "FSI_Nxt_Free", 492, 4, countText(b.u32(492), ": the next free cluster to look at"));
    b.add(s, "FSI_Reserved2", 496, 12, "reserved");
    b.add(s, "FSI_TrailSig", 508, 4, "00 00 55 AA: FSInfo trail signature");
    return s;
}
