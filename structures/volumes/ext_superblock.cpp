/*
 * Recognises an ext superblock, tells ext2, ext3 and ext4 apart by the feature flags, and decodes
 * the fields into a Structure. Field offsets count from base, the superblock's place within its
 * sector, which extSuperblockBase works out from the sector size. The version and decode functions
 * do not test the magic themselves, so looksLikeExtSuperblock belongs before them. The feature
 * tables serve the display only; the version is judged by separate masks.
 */
#include "structures/volumes/ext_superblock.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "structures/model/byte_fields.h"
#include "structures/model/field_words.h"

namespace {

// bit is a mask, not a bit number. Names are printed in table order.
struct Feature {
    std::uint32_t bit;
    const char* name;
};

// Compatible features: a system that does not know one may still mount the volume for writing.
constexpr std::array kCompat{Feature{0x1, "dir_prealloc"},    Feature{0x2, "imagic_inodes"},
                             Feature{0x4, "has_journal"},     Feature{0x8, "ext_attr"},
                             Feature{0x10, "resize_inode"},   Feature{0x20, "dir_index"},
                             Feature{0x200, "sparse_super2"}, Feature{0x400, "fast_commit"},
                             Feature{0x800, "stable_inodes"}, Feature{0x1000, "orphan_file"}};
// Incompatible features: a system that does not know one must not mount the volume at all.
constexpr std::array kIncompat{
    Feature{0x1, "compression"},    Feature{0x2, "filetype"},
    Feature{0x4, "needs_recovery"}, Feature{0x8, "journal_dev"},
    Feature{0x10, "meta_bg"},       Feature{0x40, "extent"},
    Feature{0x80, "64bit"},         Feature{0x100, "mmp"},
    Feature{0x200, "flex_bg"},      Feature{0x400, "ea_inode"},
    Feature{0x1000, "dirdata"},     Feature{0x2000, "metadata_csum_seed"},
    Feature{0x4000, "large_dir"},   Feature{0x8000, "inline_data"},
    Feature{0x10000, "encrypt"},    Feature{0x20000, "casefold"}};
// Read-only compatible features: a system that does not know one may mount the volume only for
// reading.
constexpr std::array kRoCompat{Feature{0x1, "sparse_super"},      Feature{0x2, "large_file"},
                               Feature{0x4, "btree_dir"},         Feature{0x8, "huge_file"},
                               Feature{0x10, "uninit_bg"},        Feature{0x20, "dir_nlink"},
                               Feature{0x40, "extra_isize"},      Feature{0x100, "quota"},
                               Feature{0x200, "bigalloc"},        Feature{0x400, "metadata_csum"},
                               Feature{0x1000, "readonly"},       Feature{0x2000, "project"},
                               Feature{0x4000, "shared_blocks"},  Feature{0x8000, "verity"},
                               Feature{0x10000, "orphan_present"}};

// What ext3 knows beyond ext2's journal: anything else makes a volume ext4.
constexpr std::uint32_t kExt3Incompat = 0x2 | 0x4 | 0x10;
constexpr std::uint32_t kExt3RoCompat = 0x1 | 0x2 | 0x4;
// The ext3 set without 0x4, needs_recovery, which makes sense only with a journal.
constexpr std::uint32_t kExt2Incompat = 0x2 | 0x10;

// Each named bit is cleared from flags, so what remains at the end is unknown and is shown in hex
// rather than dropped. With kIncompat, 0x66 gives "filetype needs_recovery extent" and then the
// leftover 0x20.
template <std::size_t N>
std::string featureNames(std::uint32_t flags, const std::array<Feature, N>& known) {
    std::string names;
    for (const Feature& feature : known) {
        if ((flags & feature.bit) == 0) continue;
        if (!names.empty()) names += ' ';
        names += feature.name;
        flags &= ~feature.bit;
    }
    if (flags != 0) names += (names.empty() ? "" : " ") + hexNumber(flags, 8);
    return names.empty() ? "none" : names;
}

// The feature names as e2fsprogs writes them, or "none".
template <std::size_t N>
Words featureWords(std::uint32_t flags, const std::array<Feature, N>& known) {
    const std::string names = featureNames(flags, known);
    // "none" is a word to translate, the feature names are not. The comparison relies on
    // featureNames returning exactly this text for no flags.
    return names == "none" ? say(SV_WORDS("partition-table", "none")) : literal(names);
}

// Seconds since 1970 in UTC, split into whole days and the time within the day: 90061 is day 1 and
// 3661 seconds, so 1970-01-02 01:01:01 UTC. 0 stands for a time that was never set.
std::string timeText(std::uint32_t seconds) {
    if (seconds == 0) return "never";
    // The calendar of the standard library, the same on every system.
    const std::chrono::sys_seconds at{std::chrono::seconds{seconds}};
    const auto day = std::chrono::floor<std::chrono::days>(at);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{at - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d UTC", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()));
    return text;
}

}  // namespace

// The superblock starts 1024 bytes into the volume. With 512-byte sectors that is the start of
// sector 2, so base is 0; with 4096-byte sectors it is inside sector 0, so base is 1024. A sector
// size of 0 would divide by zero.
std::uint32_t extSuperblockBase(std::uint32_t sectorSize) {
    return sectorSize == 0 ? 0 : kExtSuperblockOffset % sectorSize;
}

// A two-byte magic turns up by chance too easily, so other fields must make sense as well: a block
// size of at most 64 KiB, revision 0 or 1, and blocks per group, inodes per group and inodes that
// are not 0. 512 bytes from base are enough, even though the superblock is longer: the last field
// read in this file ends at byte 340.
bool looksLikeExtSuperblock(std::span<const std::uint8_t> sector, std::uint32_t base) {
    if (sector.size() < base + 512) return false;
    const ByteFields b(sector, base);
    return b.u16(56) == 0xEF53 && b.u32(24) <= 6 && b.u32(76) <= 1 && b.u32(32) != 0 &&
           b.u32(40) != 0 && b.u32(0) != 0;
}

// A flag outside the ext3 masks makes it ext4, such as extent (0x40). Otherwise has_journal
// (compat 0x4) makes it ext3. Without a journal, incompat 0x2 alone is ext2, while 0x4 falls
// outside the ext2 mask and gives ext4. Other compat bits have no say.
std::string extVersionOf(std::span<const std::uint8_t> sector, std::uint32_t base) {
    const ByteFields b(sector, base);
    const std::uint32_t compat = b.u32(92);
    const std::uint32_t incompat = b.u32(96);
    const std::uint32_t roCompat = b.u32(100);
    const bool ext3Set = (incompat & ~kExt3Incompat) == 0 && (roCompat & ~kExt3RoCompat) == 0;
    if (!ext3Set) return "ext4";
    if (compat & 0x4) return "ext3";
    return (incompat & ~kExt2Incompat) == 0 ? "ext2" : "ext4";
}

// The bytes are printed in stored order; a GPT GUID differs, as its first three groups are
// little-endian. The text takes 36 characters and the closing null, which fits the buffer.
std::string uuidText(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 16) return {};
    char text[40];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Adds the fields in on-disk order, each with its stored name, offset, length and meaning. Values
// that depend on several fields, such as the block size and block count, are worked out first
// because the words of earlier fields use them.
Structure decodeExtSuperblock(std::span<const std::uint8_t> sector, std::uint32_t base,
                              std::uint32_t driveSectorSize, const VolumePosition& at) {
    const ByteFields b(sector, base);
    Structure s;
    s.kind = StructureKind::ExtSuperblock;
    s.copy = at.copy;
    s.sectorSize = driveSectorSize;
    const std::uint32_t logBlock = b.u32(24);
    // 1024 shifted by the stored value: 2 gives 4096. Above 6 the size becomes 0, which marks it
    // as unknown; the byte total and the link to the backup are then left out.
    const std::uint64_t blockSize = logBlock <= 6 ? std::uint64_t{1024} << logBlock : 0;
    // The high half counts only under the 64bit feature (0x80). A high half of 1 and a low half of
    // 0 make 4294967296 blocks.
    const std::uint64_t blocks =
        b.u32(4) | ((b.u32(96) & 0x80) ? std::uint64_t{b.u32(0x150)} << 32 : 0);
    const auto count = [](Phrase phrase, std::uint64_t n) { return say(phrase, {numeral(n)}); };
    // "last mounted 2024-01-01 12:00:00 UTC", or "last mounted never".
    const auto when = [](std::uint32_t seconds, Phrase then, Phrase never) {
        // Two whole phrases instead of "never" put into one, so that each can be translated as a
        // sentence.
        return seconds == 0 ? say(never) : say(then, {literal(timeText(seconds))});
    };

    b.add(s, literal("s_inodes_count"), 0, 4, count(SV_WORDS("volume", "%1 inodes"), b.u32(0)));
    // The field holds the low half, but its words give the full count.
    b.add(s, literal("s_blocks_count_lo"), 4, 4,
          blockSize ? say(SV_WORDS("volume", "%1 blocks, %2"),
                          {numeral(blocks), sizeWords(blocks * blockSize)})
                    : count(SV_WORDS("volume", "%1 blocks"), blocks));
    b.add(s, literal("s_r_blocks_count_lo"), 8, 4,
          count(SV_WORDS("volume", "%1 blocks reserved"), b.u32(8)));
    b.add(s, literal("s_free_blocks_count_lo"), 12, 4,
          count(SV_WORDS("volume", "%1 free blocks"), b.u32(12)));
    b.add(s, literal("s_free_inodes_count"), 16, 4,
          count(SV_WORDS("volume", "%1 free inodes"), b.u32(16)));
    b.add(s, literal("s_first_data_block"), 20, 4,
          count(SV_WORDS("volume", "block %1"), b.u32(20)));
    b.add(s, literal("s_log_block_size"), 24, 4,
          blockSize ? count(SV_WORDS("volume", "%1 bytes per block"), blockSize)
                    : say(SV_WORDS("volume", "not a block size")));
    b.add(s, literal("s_log_cluster_size"), 28, 4,
          count(SV_WORDS("volume", "cluster size 2^(10+%1)"), b.u32(28)));
    // The first backup superblock opens group 1.
    std::optional<std::uint64_t> backup;
    // Group 1 starts at s_blocks_per_group plus s_first_data_block: 8192 + 1 = block 8193 with
    // 1024-byte blocks, 32768 + 0 with 4096-byte ones. The latter lies 262144 sectors of 512 bytes
    // past the volume's start. The sum is made in 64 bits so that it cannot wrap.
    if (blockSize != 0 && at.copy == Copy::Primary) {
        backup = driveSectorAt(at.volumeStart, std::uint64_t{b.u32(32)} + b.u32(20), blockSize,
                               driveSectorSize);
    }
    b.add(s, literal("s_blocks_per_group"), 32, 4,
          count(SV_WORDS("volume", "%1 blocks per group"), b.u32(32)), backup);
    b.add(s, literal("s_clusters_per_group"), 36, 4,
          count(SV_WORDS("volume", "%1 clusters per group"), b.u32(36)));
    b.add(s, literal("s_inodes_per_group"), 40, 4,
          count(SV_WORDS("volume", "%1 inodes per group"), b.u32(40)));
    b.add(s, literal("s_mtime"), 44, 4,
          when(b.u32(44), SV_WORDS("volume", "last mounted %1"),
               SV_WORDS("volume", "last mounted never")));
    b.add(s, literal("s_wtime"), 48, 4,
          when(b.u32(48), SV_WORDS("volume", "last written %1"),
               SV_WORDS("volume", "last written never")));
    b.add(s, literal("s_mnt_count"), 52, 2,
          count(SV_WORDS("volume", "%1 mounts since the last check"), b.u16(52)));
    // Read as signed, because 0xFFFF means -1: no check forced by the number of mounts.
    b.add(s, literal("s_max_mnt_count"), 54, 2,
          literal(std::to_string(static_cast<std::int16_t>(b.u16(54)))));
    // The words are fixed, which holds only when the magic was tested beforehand.
    b.add(s, literal("s_magic"), 56, 2, say(SV_WORDS("volume", "EF53: ext2/3/4")));
    const std::uint16_t state = b.u16(58);
    static constexpr Phrase kStates[4] = {
        SV_WORDS("volume", "not clean"),
        SV_WORDS("volume", "clean"),
        SV_WORDS("volume", "not clean, with errors"),
        SV_WORDS("volume", "clean, with errors"),
    };
    // Bit 0 says clean, bit 1 says errors, so 3 is "clean, with errors". The mask keeps the index
    // within the four phrases and ignores higher bits: 5 reads as "clean".
    b.add(s, literal("s_state"), 58, 2, say(kStates[state & 3]));
    static constexpr std::array<Phrase, 3> kErrors{SV_WORDS("volume", "Continue"),
                                                   SV_WORDS("volume", "Remount read-only"),
                                                   SV_WORDS("volume", "Panic")};
    const std::uint16_t errors = b.u16(60);
    // Stored values count from 1, the array from 0. Anything else, 0 included, shows "?" instead
    // of reading outside the array.
    b.add(s, literal("s_errors"), 60, 2,
          errors >= 1 && errors <= 3 ? say(kErrors[errors - 1u]) : literal("?"));
    b.add(s, literal("s_minor_rev_level"), 62, 2, numeral(b.u16(62)));
    b.add(s, literal("s_lastcheck"), 64, 4,
          when(b.u32(64), SV_WORDS("volume", "last checked %1"),
               SV_WORDS("volume", "last checked never")));
    b.add(s, literal("s_checkinterval"), 68, 4,
          count(SV_WORDS("volume", "%1 seconds between checks"), b.u32(68)));
    static constexpr std::array<const char*, 5> kOs{"Linux", "Hurd", "Masix", "FreeBSD", "Lites"};
    b.add(s, literal("s_creator_os"), 72, 4,
          b.u32(72) < 5 ? literal(kOs[b.u32(72)]) : say(SV_WORDS("volume", "unknown")));
    // Every value but 1 is worded as revision 0, which is right after looksLikeExtSuperblock, as
    // it lets only 0 and 1 through.
    b.add(s, literal("s_rev_level"), 76, 4,
          b.u32(76) == 1 ? say(SV_WORDS("volume", "1 (dynamic)"))
                         : say(SV_WORDS("volume", "0 (original)")));
    b.add(s, literal("s_def_resuid"), 80, 2, count(SV_WORDS("volume", "uid %1"), b.u16(80)));
    b.add(s, literal("s_def_resgid"), 82, 2, count(SV_WORDS("volume", "gid %1"), b.u16(82)));
    b.add(s, literal("s_first_ino"), 84, 4, count(SV_WORDS("volume", "first inode %1"), b.u32(84)));
    b.add(s, literal("s_inode_size"), 88, 2,
          count(SV_WORDS("volume", "%1 bytes per inode"), b.u16(88)));
    // Worded from the group number stored in the superblock itself, independently of at.copy.
    b.add(s, literal("s_block_group_nr"), 90, 2,
          b.u16(90) == 0 ? say(SV_WORDS("volume", "block group 0: the primary superblock"))
                         : count(SV_WORDS("volume", "block group %1: a backup"), b.u16(90)));
    b.add(s, literal("s_feature_compat"), 92, 4, featureWords(b.u32(92), kCompat));
    b.add(s, literal("s_feature_incompat"), 96, 4, featureWords(b.u32(96), kIncompat));
    b.add(s, literal("s_feature_ro_compat"), 100, 4, featureWords(b.u32(100), kRoCompat));
    b.add(s, literal("s_uuid"), 104, 16,
          say(SV_WORDS("volume", "UUID %1"), {literal(uuidText(b.span(104, 16)))}));
    b.add(s, literal("s_volume_name"), 120, 16,
          say(SV_WORDS("fat", "volume label %1"), {labelWords(b.text(120, 16))}));
    b.add(s, literal("s_last_mounted"), 136, 64, labelWords(b.text(136, 64)));
    b.add(s, literal("s_desc_size"), 254, 2,
          count(SV_WORDS("volume", "%1 bytes per group descriptor"), b.u16(254)));
    // The same flag test as for the block count above: the two must stay alike, or the field shown
    // and the total would disagree.
    if (b.u32(96) & 0x80) {
        b.add(s, literal("s_blocks_count_hi"), 0x150, 4,
              say(SV_WORDS("volume", "high 32 bits of the block count")));
    }
    // The version is stored in no field of its own, so it goes into a note.
    s.notes.push_back(say(SV_WORDS("volume", "%1, told from the feature flags"),
                          {literal(extVersionOf(sector, base))}));
    return s;
}
