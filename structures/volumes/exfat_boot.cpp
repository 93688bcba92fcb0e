/*
 * Recognises and decodes the sectors of an exFAT boot region: the boot sector, the extended boot
 * sectors and the checksum sector. The recognisers are meant to run first, because the decoders
 * read fixed offsets and take the kind of sector for granted; decodeExfatBoot, for one, reads up
 * to byte 511. The sector size from the boot sector governs the positions and sizes it reports.
 * The checksum is computed over the region's bytes, compared in exfatChecksumCheck and attached by
 * decodeExfatChecksum.
 */
#include "structures/volumes/exfat_boot.h"

#include <string>
#include <vector>

#include "structures/model/byte_fields.h"
#include "structures/model/field_words.h"
#include "structures/volumes/fat_boot.h"

namespace {

// VolumeFlags' three bits, ActiveFat, VolumeDirty and MediaFailure, in that
// order of the table.
Words flagsWords(std::uint16_t flags) {
    // The index is the three bits themselves: bit 0 picks the second FAT, bit 1 says dirty, bit 2
    // media failure. Flags of 6 give "first FAT active, volume dirty, media failure". The mask
    // drops the higher bits, so the index stays within the eight phrases.
    static constexpr Phrase kFlags[8] = {
        SV_WORDS("volume", "first FAT active, volume clean"),
        SV_WORDS("volume", "second FAT active, volume clean"),
        SV_WORDS("volume", "first FAT active, volume dirty"),
        SV_WORDS("volume", "second FAT active, volume dirty"),
        SV_WORDS("volume", "first FAT active, volume clean, media failure"),
        SV_WORDS("volume", "second FAT active, volume clean, media failure"),
        SV_WORDS("volume", "first FAT active, volume dirty, media failure"),
        SV_WORDS("volume", "second FAT active, volume dirty, media failure"),
    };
    return say(kFlags[flags & 7]);
}

}  // namespace

Words bootSectorSaysSize(std::uint32_t bytesPerSector, std::uint32_t driveSectorSize) {
    return say(SV_WORDS("volume",
                        "the boot sector says %1 bytes per sector, the drive has %2; "
                        "decoded in the boot sector's sectors"),
               {numeral(bytesPerSector), numeral(driveSectorSize)});
}

bool looksLikeExfatBoot(std::span<const std::uint8_t> sector) {
    if (sector.size() < 512) return false;
    const ByteFields b(sector);
    // On disk the name is padded with spaces to 8 bytes, so this relies on text() leaving the
    // padding out.
    if (b.text(3, 8) != "EXFAT") return false;
    // FAT keeps its BPB in these bytes and exFAT demands zeros, so a FAT boot sector that merely
    // carries the name is turned down.
    for (std::uint32_t i = 11; i < 64; ++i) {
        if (sector[i] != 0) return false;
    }
    return true;
}

std::uint32_t exfatSectorSize(std::span<const std::uint8_t> bootSector) {
    const std::uint8_t shift = ByteFields(bootSector).u8(108);
    // Shifts 9 to 12 give 512 to 4096 bytes. 0 stands for an invalid shift, and the range is
    // tested before shifting, since a shift of 32 or more would be undefined.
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
            {CheckId::ExfatBytesPerSectorShift, literal("BytesPerSectorShift"), false,
             say(SV_WORDS("volume", "%1 lies outside 9 to 12"), {numeral(sectorShift)})});
    } else if (size != driveSectorSize) {
        s.sectorSize = size;
        s.notes.push_back(bootSectorSaysSize(size, driveSectorSize));
    }
    // Taken after the size is settled: the boot sector's own size when valid, else the drive's as
    // a fallback, so positions can still be given.
    const std::uint32_t unit = s.sectorSize;
    // Turns a sector number counted from the volume's start, in the boot sector's units, into a
    // sector of the drive.
    const auto at_ = [&](std::uint64_t sectors) {
        return driveSectorAt(at.volumeStart, sectors, unit, driveSectorSize);
    };
    // 2 to the 25th is 32 MiB, the largest cluster exFAT allows. Shifts 9 and 8 make 128 KiB
    // clusters; 12 and 14 add up to 26 and fail. As the sector shift is at least 9 here, the
    // cluster shift is at most 16 and can be used for shifting below.
    const bool clusterValid = size != 0 && sectorShift + clusterShift <= 25;
    // An invalid sector size has its own check above, and without it the cluster size cannot be
    // judged.
    if (!clusterValid && size != 0) {
        s.checks.push_back({CheckId::ExfatSectorsPerClusterShift, literal("SectorsPerClusterShift"),
                            false,
                            say(SV_WORDS("volume", "clusters larger than 32 MiB (shift %1)"),
                                {numeral(clusterShift)})});
    }
    const std::uint64_t clusterSectors = clusterValid ? std::uint64_t{1} << clusterShift : 0;

    b.add(s, literal("JumpBoot"), 0, 3, say(SV_WORDS("fat", "jump to the boot code")));
    b.add(s, literal("FileSystemName"), 3, 8, labelWords(b.text(3, 8)));
    b.add(s, literal("MustBeZero"), 11, 53,
          say(SV_WORDS("volume", "zero where FAT keeps its BPB")));
    b.add(s, literal("PartitionOffset"), 64, 8,
          b.u64(64) == 0 ? say(SV_WORDS("volume", "0: not given"))
                         : say(SV_WORDS("volume", "the volume starts at sector %1 of the drive"),
                               {numeral(b.u64(64))}));
    b.add(s, literal("VolumeLength"), 72, 8, sectorsWords(b.u64(72), unit));
    b.add(s, literal("FatOffset"), 80, 4,
          say(SV_WORDS("volume", "the first FAT at sector %1"), {numeral(b.u32(80))}),
          at_(b.u32(80)));
    b.add(s, literal("FatLength"), 84, 4,
          say(SV_WORDS("volume", "%1 per FAT"), {sectorsWords(b.u32(84), unit)}));
    b.add(s, literal("ClusterHeapOffset"), 88, 4,
          say(SV_WORDS("volume", "the cluster heap at sector %1"), {numeral(b.u32(88))}),
          at_(b.u32(88)));
    b.add(s, literal("ClusterCount"), 92, 4,
          say(SV_WORDS("volume", "%1 clusters"), {numeral(b.u32(92))}));
    const std::uint32_t root = b.u32(96);
    std::optional<std::uint64_t> rootSector;
    // Clusters are numbered from 2, so a smaller root would wrap in the subtraction; the field
    // then gets no sector to point to. With the heap at 4096, 8 sectors per cluster and root 5,
    // the directory is at 4096 + 3 * 8 = 4120. clusterSectors is 64 bits wide, which keeps the
    // product from overflowing 32.
    if (clusterValid && root >= 2) rootSector = at_(b.u32(88) + (root - 2) * clusterSectors);
    b.add(s, literal("FirstClusterOfRootDirectory"), 96, 4,
          say(SV_WORDS("volume", "the root directory at cluster %1"), {numeral(root)}), rootSector);
    b.add(s, literal("VolumeSerialNumber"), 100, 4,
          say(SV_WORDS("fat", "volume serial %1"), {literal(dashedSerial(b.u32(100)))}));
    // The low byte is the minor revision, padded to two digits: bytes 00 01 read as "1.00".
    b.add(s, literal("FileSystemRevision"), 104, 2,
          say(SV_WORDS("volume", "revision %1"),
              {literal(std::to_string(b.u8(105)) + "." + (b.u8(104) < 10 ? "0" : "") +
                       std::to_string(b.u8(104)))}));
    b.add(s, literal("VolumeFlags"), 106, 2, flagsWords(b.u16(106)));
    b.add(s, literal("BytesPerSectorShift"), 108, 1,
          size == 0 ? say(SV_WORDS("volume", "%1: not a valid shift"), {numeral(sectorShift)})
                    : say(SV_WORDS("fat", "%1 bytes per sector"), {numeral(size)}));
    b.add(s, literal("SectorsPerClusterShift"), 109, 1,
          clusterValid ? say(SV_WORDS("fat", "%1 sectors per cluster, %2"),
                             {numeral(clusterSectors), sizeWords(clusterSectors * size)})
                       : say(SV_WORDS("volume", "%1: not a valid shift"), {numeral(clusterShift)}));
    b.add(s, literal("NumberOfFats"), 110, 1,
          b.u8(110) == 1 ? say(SV_WORDS("fat", "1 FAT"))
                         : say(SV_WORDS("fat", "%1 FATs"), {numeral(b.u8(110))}));
    b.add(s, literal("DriveSelect"), 111, 1,
          say(SV_WORDS("fat", "%1: BIOS drive number"), {literal(hexNumber(b.u8(111), 2))}));
    // 0xFF is exFAT's mark for a percentage that is not available, not a number.
    b.add(s, literal("PercentInUse"), 112, 1,
          b.u8(112) == 0xFF ? say(SV_WORDS("volume", "not known"))
                            : say(SV_WORDS("volume", "%1% in use"), {numeral(b.u8(112))}));
    b.add(s, literal("Reserved"), 113, 7, say(SV_WORDS("partition-table", "reserved")));
    // The signature stays at byte 510 even when sectors are larger than 512 bytes.
    b.add(s, literal("BootSignature"), 510, 2, bootSignatureWords(b.u16(510) == 0xAA55));
    return s;
}

bool hasExtendedBootSignature(std::span<const std::uint8_t> sector) {
    // The length is tested first so that the offset cannot wrap. The bytes 00 00 55 AA, read
    // little-endian, are 0xAA550000; unlike the boot sector's signature they end the sector, at
    // byte 4092 of a 4096-byte one.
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
    // The sector must have at least 4 bytes, or size - 4 would wrap. The signature's words below
    // are fixed, so the caller should have tested it with hasExtendedBootSignature.
    b.add(s, literal("ExtendedBootCode"), 0, size - 4,
          say(SV_WORDS("partition-table", "boot code")));
    b.add(s, literal("ExtendedBootSignature"), size - 4, 4,
          say(SV_WORDS("volume", "00 00 55 AA: extended boot signature")));
    return s;
}

std::uint32_t exfatBootChecksum(std::span<const std::uint8_t> region, std::uint32_t sectorSize) {
    std::uint32_t checksum = 0;
    // The sum stops before the checksum sector itself. A shorter region is summed as far as it
    // goes.
    const std::size_t length =
        std::min<std::size_t>(region.size(), std::size_t{sectorSize} * kExfatChecksumSector);
    for (std::size_t i = 0; i < length; ++i) {
        // These are VolumeFlags and PercentInUse, which change while the volume is in use;
        // counting them would make the stored sum stale. i runs from the region's start, so only
        // the boot sector's bytes are skipped.
        if (i == 106 || i == 107 || i == 112) continue;
        // Rotates right by one bit, then adds the byte, wrapping at 32 bits. From 1 with a byte of
        // 2, the low bit moves to the top and the sum is 0x80000002.
        checksum = ((checksum & 1) ? 0x80000000u : 0) + (checksum >> 1) + region[i];
    }
    return checksum;
}

bool repeatsOneValue(std::span<const std::uint8_t> sector) {
    // Fewer than two 4-byte values cannot show a repetition, and an odd rest would leave the last
    // one incomplete.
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
    // The first value alone is not enough: a checksum sector damaged further on fails even when
    // its first 4 bytes match, and the wording below says so.
    const bool same = repeatsOneValue(checksumSector) && stored == computed;
    // substr(2) cuts off the two-character prefix, leaving the eight digits.
    const std::vector<Words> values{literal(hexNumber(stored, 8).substr(2)),
                                    literal(hexNumber(computed, 8).substr(2))};
    return {
        CheckId::ExfatBootChecksum, say(SV_WORDS("fat", "boot region checksum")), same,
        repeatsOneValue(checksumSector)
            ? say(SV_WORDS("gpt", "stored %1, computed %2"), values)
            : say(SV_WORDS("volume", "stored %1 (not repeated throughout), computed %2"), values)};
}

Structure decodeExfatChecksum(std::span<const std::uint8_t> sector,
                              std::span<const std::uint8_t> region, std::uint32_t sectorSize,
                              const VolumePosition& at) {
    const ByteFields b(sector);
    Structure s;
    s.kind = StructureKind::ExfatChecksum;
    s.copy = at.copy;
    s.sectorSize = sectorSize;
    // A 512-byte sector holds the value 128 times. The count comes from the sector's length;
    // whether the copies agree is told by the check added next.
    b.add(s, literal("BootChecksum"), 0, 4,
          say(SV_WORDS("volume", "checksum %1 of sectors 0 to 10, repeated %2 times"),
              {literal(hexNumber(b.u32(0), 8).substr(2)), numeral(sector.size() / 4)}));
    s.checks.push_back(exfatChecksumCheck(sector, region, sectorSize));
    return s;
}
