/*
 * Recognises FAT boot sectors and FSInfo sectors and decodes them into Structures with worded
 * fields, checks and notes. fatLayoutOf is the centre: it reads the BIOS parameter block and
 * reckons the cluster count that decides between FAT12, FAT16 and FAT32. decodeFatBoot takes that
 * layout, picks the sector size to decode in, adds the fields both layouts share, then the FAT32
 * or FAT12/16 ones, and lastly the checks that explain the type. The kind and the field layout are
 * separate answers, and may differ on an odd volume.
 */
#include "structures/volumes/fat_boot.h"

#include <bit>
#include <string>
#include <utility>
#include <vector>

#include "structures/model/byte_fields.h"
#include "structures/model/field_words.h"

namespace {

// F0 and F8 to FF; F1 to F7 are refused.
bool validMedia(std::uint8_t media) {
    return media == 0xF0 || media >= 0xF8;
}

// Leaves 512, 1024, 2048 and 4096.
bool validSectorSize(std::uint32_t bytes) {
    return bytes >= 512 && bytes <= 4096 && std::has_single_bit(bytes);
}

// The BIOS parameter block, where FAT puts each field:
// read by the layout and listed by the decoder from this one table.
namespace bpb {
constexpr FieldPlace kJmpBoot{0, 3, "BS_jmpBoot"};
constexpr FieldPlace kOemName{3, 8, "BS_OEMName"};
constexpr FieldPlace kBytsPerSec{11, 2, "BPB_BytsPerSec"};
constexpr FieldPlace kSecPerClus{13, 1, "BPB_SecPerClus"};
constexpr FieldPlace kRsvdSecCnt{14, 2, "BPB_RsvdSecCnt"};
constexpr FieldPlace kNumFats{16, 1, "BPB_NumFATs"};
constexpr FieldPlace kRootEntCnt{17, 2, "BPB_RootEntCnt"};
constexpr FieldPlace kTotSec16{19, 2, "BPB_TotSec16"};
constexpr FieldPlace kMedia{21, 1, "BPB_Media"};
constexpr FieldPlace kFatSz16{22, 2, "BPB_FATSz16"};
constexpr FieldPlace kSecPerTrk{24, 2, "BPB_SecPerTrk"};
constexpr FieldPlace kNumHeads{26, 2, "BPB_NumHeads"};
constexpr FieldPlace kHiddSec{28, 4, "BPB_HiddSec"};
constexpr FieldPlace kTotSec32{32, 4, "BPB_TotSec32"};
// From here on the places hold only in the FAT32 layout. In FAT12/16 the bytes from 36 are the
// drive number, serial and labels that addExtendedFields lists.
constexpr FieldPlace kFatSz32{36, 4, "BPB_FATSz32"};
constexpr FieldPlace kExtFlags{40, 2, "BPB_ExtFlags"};
constexpr FieldPlace kFsVer{42, 2, "BPB_FSVer"};
constexpr FieldPlace kRootClus{44, 4, "BPB_RootClus"};
constexpr FieldPlace kFsInfo{48, 2, "BPB_FSInfo"};
constexpr FieldPlace kBkBootSec{50, 2, "BPB_BkBootSec"};
// Ends at byte 64, where the FAT32 layout puts the extended fields.
constexpr FieldPlace kReserved{52, 12, "BPB_Reserved"};
}  // namespace bpb

// Kept as a named constant because saysLabelStringDisagrees finds the note again by this phrase.
constexpr Phrase kLabelStringDisagrees =
    SV_WORDS("fat", "the label string says %1, the cluster count makes it %2");

Words mediaMeaning(std::uint8_t media) {
    const Words hex = literal(hexNumber(media, 2));
    if (media == 0xF8) return say(SV_WORDS("fat", "%1: fixed disk"), {hex});
    if (media == 0xF0)
        return say(SV_WORDS("fat", "%1: removable medium (3.5\" floppy and others)"), {hex});
    // F8 and F0 are dealt with above, so the valid bytes left are F9 to FF.
    return validMedia(media) ? say(SV_WORDS("fat", "%1: removable medium"), {hex})
                             : say(SV_WORDS("fat", "%1: not a media byte"), {hex});
}

// "1 FAT", "2 FATs": the phrase for one, or for n with n as its first part.
Words plural(std::uint64_t n, Phrase one, Phrase many, std::vector<Words> rest = {}) {
    // The phrase for one has its number written in, so rest starts at %1 there but at %2 in the
    // other. For 8 sectors of 512 bytes per cluster, %1 is 8 and %2 the size of 4096 bytes. Zero
    // takes the phrase for many.
    if (n == 1) return say(one, std::move(rest));
    rest.insert(rest.begin(), numeral(n));
    return say(many, std::move(rest));
}

// A count of sectors with its size, as one of the phrases for one or many.
Words sectorsWith(std::uint64_t n, std::uint32_t sectorSize, Phrase one, Phrase many) {
    // Both phrases have a place for the size, so a part is passed even when sectorsSize returns no
    // value.
    return plural(n, one, many, {sectorsSize(n, sectorSize).value_or(literal(""))});
}

// What a decoded structure's pointers are, counted in drive sectors.
std::optional<std::uint64_t> volumeSector(const VolumePosition& at, std::uint64_t sectors,
                                          std::uint32_t bpbSectorSize,
                                          std::uint32_t driveSectorSize) {
    // The BPB counts in its own sectors, which may be larger than the drive's: sector 1 of 4096
    // bytes lies 8 drive sectors into the volume when those are 512.
    return driveSectorAt(at.volumeStart, sectors, bpbSectorSize, driveSectorSize);
}

// Explains how the kind was found, with a failed check when it could not be reckoned. The three
// branches match the ways out of fatLayoutOf: a zero divisor, areas larger than the volume, and a
// finished count.
void addLayoutChecks(Structure& s, const FatLayout& layout, const ByteFields& b) {
    // Must be tested before reckoned, which is unset in this case too; otherwise a zero field
    // would be reported as areas exceeding the volume.
    if (layout.bytesPerSector == 0 || layout.sectorsPerCluster == 0) {
        s.checks.push_back(
            {CheckId::FatBpb, literal("BPB"), false,
             say(SV_WORDS("fat", "%1: the cluster count and the FAT type cannot be reckoned"),
                 {layout.bytesPerSector == 0
                      ? say(SV_WORDS("fat", "%1 bytes per sector"), {numeral(0)})
                      : say(SV_WORDS("fat", "0 sectors per cluster"))})});
    } else if (!layout.reckoned) {
        s.checks.push_back(
            {CheckId::FatBpb, literal("BPB"), false,
             say(SV_WORDS("fat",
                          "the reserved sectors, FATs and root directory exceed the volume"))});
    } else {
        // These ranges repeat the limits in fatLayoutOf and must change together with them.
        const Words rule =
            layout.kind == StructureKind::Fat12Boot   ? say(SV_WORDS("fat", "fewer than 4085"))
            : layout.kind == StructureKind::Fat16Boot ? say(SV_WORDS("fat", "4085 to 65524"))
                                                      : say(SV_WORDS("fat", "65525 or more"));
        s.checks.push_back(
            {CheckId::FatClusterCount, say(SV_WORDS("fat", "cluster count")), true,
             say(SV_WORDS("fat", "%1 data clusters: %2 (%3)"),
                 {numeral(layout.clusters), literal(std::string(kindName(layout.kind))), rule})});
    }
    // Without a cluster count the kind rests on BPB_FATSz16, and for FAT12 on the type string, so
    // the reader is told it is weaker evidence.
    if (!layout.reckoned) {
        s.notes.push_back(say(
            SV_WORDS("fat", "FAT type taken from the BPB's layout: %1"),
            {layout.fat32Layout ? say(SV_WORDS("fat", "BPB_FATSz16 is 0, the FAT32 fields follow"))
                                : say(SV_WORDS("fat", "the FAT12/16 fields follow"))}));
    }
    // The type string lies 18 bytes into the extended fields: 64 + 18 = 82 for FAT32, 36 + 18 = 54
    // otherwise.
    const std::string typeLabel = b.text(layout.fat32Layout ? 82 : 54, 8);
    const std::string named(kindName(layout.kind));
    // Only a string that names FAT12 or FAT16 can disagree; a bare "FAT" claims no width. A string
    // FAT16 on a volume of 4000 clusters gets the note, since the count makes it FAT12.
    if (layout.reckoned && typeLabel.rfind("FAT1", 0) == 0 && typeLabel.size() == 5 &&
        typeLabel != "FAT" + named.substr(3)) {
        s.notes.push_back(
            say(kLabelStringDisagrees, {literal(typeLabel), literal("FAT" + named.substr(3))}));
    }
}

Words inTheVolume(std::uint64_t n, std::uint32_t sectorSize) {
    return sectorsWith(n, sectorSize, SV_WORDS("fat", "1 sector, %1 in the volume"),
                       SV_WORDS("fat", "%1 sectors, %2 in the volume"));
}

Words perFat(std::uint64_t n, std::uint32_t sectorSize) {
    return sectorsWith(n, sectorSize, SV_WORDS("fat", "1 sector, %1 per FAT"),
                       SV_WORDS("fat", "%1 sectors, %2 per FAT"));
}

// Lists bytes 0 to 35, which mean the same in both layouts. sectorSize is the size the structure
// is decoded in and serves to turn sector counts into sizes.
void addCommonFields(Structure& s, const ByteFields& b, std::uint32_t sectorSize) {
    b.add(s, bpb::kJmpBoot, say(SV_WORDS("fat", "jump to the boot code")));
    b.add(s, bpb::kOemName, labelWords(b.text(3, 8)));
    b.add(s, bpb::kBytsPerSec,
          plural(b.u16(bpb::kBytsPerSec.offset), SV_WORDS("fat", "1 byte per sector"),
                 SV_WORDS("fat", "%1 bytes per sector")));
    const std::uint32_t perCluster = b.u8(bpb::kSecPerClus.offset);
    b.add(s, bpb::kSecPerClus,
          plural(perCluster, SV_WORDS("fat", "1 sector per cluster, %1"),
                 SV_WORDS("fat", "%1 sectors per cluster, %2"),
                 {sizeWords(std::uint64_t{perCluster} * b.u16(bpb::kBytsPerSec.offset))}));
    // The cluster size above uses the BPB's own bytes per sector, so it shows as zero when that
    // field is 0; the sizes from here on use sectorSize, which then is the drive's.
    b.add(s, bpb::kRsvdSecCnt,
          sectorsWith(b.u16(bpb::kRsvdSecCnt.offset), sectorSize,
                      SV_WORDS("fat", "1 sector, %1 reserved"),
                      SV_WORDS("fat", "%1 sectors, %2 reserved")));
    b.add(s, bpb::kNumFats,
          plural(b.u8(bpb::kNumFats.offset), SV_WORDS("fat", "1 FAT"), SV_WORDS("fat", "%1 FATs")));
    b.add(s, bpb::kRootEntCnt,
          plural(b.u16(bpb::kRootEntCnt.offset), SV_WORDS("fat", "1 root directory entry"),
                 SV_WORDS("fat", "%1 root directory entries")));
    // A 16-bit field holds at most 65535 sectors; larger volumes put 0 here and the count in
    // BPB_TotSec32.
    b.add(s, bpb::kTotSec16,
          b.u16(bpb::kTotSec16.offset) == 0
              ? say(SV_WORDS("fat", "0: the count is in BPB_TotSec32"))
              : inTheVolume(b.u16(bpb::kTotSec16.offset), sectorSize));
    b.add(s, bpb::kMedia, mediaMeaning(b.u8(bpb::kMedia.offset)));
    b.add(s, bpb::kFatSz16,
          b.u16(bpb::kFatSz16.offset) == 0
              ? say(SV_WORDS("fat", "0: the FAT size is in BPB_FATSz32"))
              : perFat(b.u16(bpb::kFatSz16.offset), sectorSize));
    b.add(s, bpb::kSecPerTrk,
          plural(b.u16(bpb::kSecPerTrk.offset), SV_WORDS("fat", "1 sector per track"),
                 SV_WORDS("fat", "%1 sectors per track")));
    b.add(s, bpb::kNumHeads,
          plural(b.u16(bpb::kNumHeads.offset), SV_WORDS("fat", "1 head"),
                 SV_WORDS("fat", "%1 heads")));
    b.add(s, bpb::kHiddSec,
          plural(b.u32(bpb::kHiddSec.offset), SV_WORDS("fat", "1 hidden sector before the volume"),
                 SV_WORDS("fat", "%1 hidden sectors before the volume")));
    b.add(s, bpb::kTotSec32,
          b.u32(bpb::kTotSec32.offset) == 0
              ? say(SV_WORDS("fat", "0: the count is in BPB_TotSec16"))
              : inTheVolume(b.u32(bpb::kTotSec32.offset), sectorSize));
}

// The same 26 bytes appear in both layouts, only moved: at is 36 for FAT12/16 and 64 for FAT32.
void addExtendedFields(Structure& s, const ByteFields& b, std::uint32_t at) {
    b.add(s, literal("BS_DrvNum"), at, 1,
          say(SV_WORDS("fat", "%1: BIOS drive number"), {literal(hexNumber(b.u8(at), 2))}));
    b.add(s, literal("BS_Reserved1"), at + 1, 1, say(SV_WORDS("partition-table", "reserved")));
    const std::uint8_t bootSig = b.u8(at + 2);
    // This byte changes only its own wording; the serial, label and type string are listed either
    // way.
    b.add(s, literal("BS_BootSig"), at + 2, 1,
          bootSig == 0x29 ? say(SV_WORDS("fat", "0x29: the serial, label and type string follow"))
                          : say(SV_WORDS("fat", "%1: no serial, label or type string"),
                                {literal(hexNumber(bootSig, 2))}));
    b.add(s, literal("BS_VolID"), at + 3, 4,
          say(SV_WORDS("fat", "volume serial %1"), {literal(dashedSerial(b.u32(at + 3)))}));
    b.add(s, literal("BS_VolLab"), at + 7, 11,
          say(SV_WORDS("fat", "volume label %1"), {labelWords(b.text(at + 7, 11))}));
    b.add(s, literal("BS_FilSysType"), at + 18, 8,
          say(SV_WORDS("fat", "%1 (a label only; the type comes from the cluster count)"),
              {labelWords(b.text(at + 18, 8))}));
}

void addFat32Fields(Structure& s, const ByteFields& b, std::uint32_t sectorSize,
                    std::uint32_t driveSectorSize, const VolumePosition& at) {
    b.add(s, bpb::kFatSz32, perFat(b.u32(bpb::kFatSz32.offset), sectorSize));
    const std::uint16_t flags = b.u16(bpb::kExtFlags.offset);
    // Bit 7 turns mirroring off, and the low four bits then number the FAT in use: 0x0081 means
    // only FAT 1 is active. With bit 7 clear those bits are ignored.
    b.add(s, bpb::kExtFlags,
          (flags & 0x80) ? say(SV_WORDS("fat", "only FAT %1 is active"), {numeral(flags & 0x0F)})
                         : say(SV_WORDS("fat", "every FAT is mirrored")));
    // The high byte is the major version and comes second on disk, so bytes 00 01 at 42 read as
    // 1.0.
    b.add(s, bpb::kFsVer,
          say(SV_WORDS("fat", "version %1"),
              {literal(std::to_string(b.u8(43)) + "." + std::to_string(b.u8(42)))}));
    b.add(s, bpb::kRootClus,
          say(SV_WORDS("fat", "root directory at cluster %1"),
              {numeral(b.u32(bpb::kRootClus.offset))}));
    const std::uint16_t fsInfo = b.u16(bpb::kFsInfo.offset);
    // Two sector sizes are needed: sectorSize is the unit of the stored number, driveSectorSize
    // that of the pointer.
    b.add(s, bpb::kFsInfo,
          say(SV_WORDS("fat", "FSInfo at sector %1 of the volume"), {numeral(fsInfo)}),
          volumeSector(at, fsInfo, sectorSize, driveSectorSize));
    const std::uint16_t backup = b.u16(bpb::kBkBootSec.offset);
    // Both 0 and FFFF stand for no backup; the field then gets no pointer, as sector 0 would lead
    // back to the boot sector itself.
    const bool hasBackup = backup != 0 && backup != 0xFFFF;
    b.add(s, bpb::kBkBootSec,
          hasBackup ? say(SV_WORDS("fat", "backup boot sector at sector %1 of the volume"),
                          {numeral(backup)})
                    : say(SV_WORDS("fat", "no backup boot sector")),
          hasBackup ? volumeSector(at, backup, sectorSize, driveSectorSize) : std::nullopt);
    b.add(s, bpb::kReserved, say(SV_WORDS("partition-table", "reserved")));
    addExtendedFields(s, b, 64);
}

}  // namespace

// Tells FAT from other boot sectors by the jump, media byte and FAT count, then asks for either a
// sound BPB or a type string. The 55 AA signature is not required here; decodeFatBoot reports
// whether it is there.
bool looksLikeFatBoot(std::span<const std::uint8_t> sector) {
    if (sector.size() < 512) return false;
    const ByteFields b(sector);
    const bool jump = (b.u8(0) == 0xEB && b.u8(2) == 0x90) || b.u8(0) == 0xE9;
    // NTFS boot sectors have a similar jump and a valid media byte, but 0 in the place of the FAT
    // count, so that test keeps them out.
    if (!jump || !validMedia(b.u8(bpb::kMedia.offset)) || b.u8(bpb::kNumFats.offset) == 0)
        return false;
    const std::uint32_t perCluster = b.u8(bpb::kSecPerClus.offset);
    const bool saneBpb = validSectorSize(b.u16(bpb::kBytsPerSec.offset)) && perCluster != 0 &&
                         std::has_single_bit(perCluster) && b.u16(bpb::kRsvdSecCnt.offset) != 0;
    const bool typeString = b.text(54, 3) == "FAT" || b.text(82, 3) == "FAT";
    // One of the two is enough: a sector with a damaged BPB but a "FAT" string is still taken, and
    // the decoder can then show what is wrong in it.
    return saneBpb || typeString;
}

FatLayout fatLayoutOf(std::span<const std::uint8_t> sector) {
    const ByteFields b(sector);
    FatLayout layout;
    layout.bytesPerSector = b.u16(bpb::kBytsPerSec.offset);
    layout.sectorsPerCluster = b.u8(bpb::kSecPerClus.offset);
    layout.reservedSectors = b.u16(bpb::kRsvdSecCnt.offset);
    layout.fats = b.u8(bpb::kNumFats.offset);
    layout.rootEntries = b.u16(bpb::kRootEntCnt.offset);
    // The 16-bit count wins when it is not 0; the 32-bit one is read only in its absence.
    layout.totalSectors = b.u16(bpb::kTotSec16.offset) != 0 ? b.u16(bpb::kTotSec16.offset)
                                                            : b.u32(bpb::kTotSec32.offset);
    // Decides where the later fields lie, and keeps its value even if the cluster count below
    // gives a different kind.
    layout.fat32Layout = b.u16(bpb::kFatSz16.offset) == 0;
    layout.fatSectors =
        layout.fat32Layout ? b.u32(bpb::kFatSz32.offset) : b.u16(bpb::kFatSz16.offset);
    // A provisional kind, which stands only if one of the early returns below is taken.
    layout.kind = layout.fat32Layout ? StructureKind::Fat32Boot : StructureKind::Fat16Boot;
    if (!layout.fat32Layout && b.text(54, 5) == "FAT12") layout.kind = StructureKind::Fat12Boot;
    // Both values are divisors further down. Returning here leaves reckoned unset, which
    // addLayoutChecks turns into a failed check.
    if (layout.bytesPerSector == 0 || layout.sectorsPerCluster == 0) return layout;

    // Entries take 32 bytes, rounded up to whole sectors: 512 entries fill 32 sectors of 512
    // bytes, 513 need 33. FAT32 volumes have 0 entries here and get 0 sectors.
    layout.rootDirSectors =
        (layout.rootEntries * 32 + layout.bytesPerSector - 1) / layout.bytesPerSector;
    // Reckoned in 64 bits, as the FAT count times a 32-bit FAT size can pass 32 bits. With 1
    // reserved sector, 2 FATs of 128 and 32 root sectors, data starts at sector 289.
    layout.firstDataSector = std::uint64_t{layout.reservedSectors} +
                             std::uint64_t{layout.fats} * layout.fatSectors + layout.rootDirSectors;
    // Must come before the subtraction, which would otherwise wrap to a huge cluster count.
    if (layout.firstDataSector > layout.totalSectors) return layout;
    // Sectors left over that do not fill a cluster are dropped: (131072 - 289) / 4 gives 32695
    // clusters, a FAT16 volume.
    layout.clusters = (layout.totalSectors - layout.firstDataSector) / layout.sectorsPerCluster;
    layout.reckoned = true;
    // Replaces the provisional kind. The count alone decides, whatever the type string or the
    // layout says.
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
    // The BPB's counts are in its own sectors, so its size replaces the drive's for the sizes
    // shown. A 0 is not taken over and leaves the drive's size in use.
    if (layout.bytesPerSector != 0 && layout.bytesPerSector != driveSectorSize) {
        s.sectorSize = layout.bytesPerSector;
        s.notes.push_back(say(SV_WORDS("fat",
                                       "the BPB says %1 bytes per sector, the drive has %2; "
                                       "decoded in the BPB's sectors"),
                              {numeral(layout.bytesPerSector), numeral(driveSectorSize)}));
    }
    addCommonFields(s, b, s.sectorSize);
    // Chosen by the layout and not by s.kind, because a FAT32 layout with few clusters is of
    // another kind but still has its fields at the FAT32 offsets.
    if (layout.fat32Layout) {
        addFat32Fields(s, b, s.sectorSize, driveSectorSize, at);
    } else {
        addExtendedFields(s, b, 36);
    }
    // The signature stays at byte 510 in larger sectors too. Read as a little-endian word, the
    // bytes 55 AA are 0xAA55.
    b.add(s, literal("Signature_word"), 510, 2, bootSignatureWords(b.u16(510) == 0xAA55));
    addLayoutChecks(s, layout, b);
    return s;
}

bool saysLabelStringDisagrees(const Words& note) {
    // Compares the phrase and not the finished text, so the FAT types filled into it make no
    // difference.
    return note.phrase.source == kLabelStringDisagrees.source;
}

Words bootSignatureWords(bool present) {
    return present ? say(SV_WORDS("fat", "55 AA: boot signature"))
                   : say(SV_WORDS("fat", "no boot signature"));
}

bool looksLikeFsInfo(std::span<const std::uint8_t> sector) {
    const ByteFields b(sector);
    // The size is tested first, before bytes up to 511 are read. The words are little-endian:
    // 0x41615252 is "RRaA" on disk, 0x61417272 is "rrAa" and 0xAA550000 is 00 00 55 AA.
    return sector.size() >= 512 && b.u32(0) == 0x41615252 && b.u32(484) == 0x61417272 &&
           b.u32(508) == 0xAA550000;
}

// The signatures are worded as present without being read again, so the sector should have passed
// looksLikeFsInfo.
Structure decodeFsInfo(std::span<const std::uint8_t> sector, std::uint32_t driveSectorSize,
                       const VolumePosition& at) {
    const ByteFields b(sector);
    Structure s;
    s.kind = StructureKind::Fat32FsInfo;
    s.copy = at.copy;
    s.sectorSize = driveSectorSize;
    // FFFFFFFF means the value is not known, and must not be shown as a count of over four
    // thousand million clusters.
    const auto countWords = [](std::uint32_t n, Phrase known) {
        return n == 0xFFFFFFFF ? say(SV_WORDS("fat", "unknown (FFFFFFFF)"))
                               : say(known, {numeral(n)});
    };
    b.add(s, literal("FSI_LeadSig"), 0, 4, say(SV_WORDS("fat", "\"RRaA\": FSInfo lead signature")));
    b.add(s, literal("FSI_Reserved1"), 4, 480, say(SV_WORDS("partition-table", "reserved")));
    b.add(s, literal("FSI_StrucSig"), 484, 4,
          say(SV_WORDS("fat", "\"rrAa\": FSInfo structure signature")));
    b.add(s, literal("FSI_Free_Count"), 488, 4,
          countWords(b.u32(488), SV_WORDS("fat", "%1 free clusters")));
    b.add(s, literal("FSI_Nxt_Free"), 492, 4,
          countWords(b.u32(492), SV_WORDS("fat", "%1: the next free cluster to look at")));
    b.add(s, literal("FSI_Reserved2"), 496, 12, say(SV_WORDS("partition-table", "reserved")));
    b.add(s, literal("FSI_TrailSig"), 508, 4,
          say(SV_WORDS("fat", "00 00 55 AA: FSInfo trail signature")));
    return s;
}
