#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "structures/model/check_id.h"
#include "structures/model/file_system_info.h"
#include "structures/model/words.h"

// What a sector holds, decoded: the kind of structure, whether it is the
// primary copy or a backup (told by its position), every field, and the checks
// a user relies on. Decoders fill it; the command line and the windows only
// print it. The words are typed (words.h): the command line says them in
// English, the windows through their translations, so a new wording wants
// its translation there too.

enum class StructureKind {
    Unknown,  // data that only happens to end 55 AA, or nothing known
    Mbr,
    ProtectiveMbr,  // an MBR whose only entry, of type 0xEE, guards a GPT
    HybridMbr,      // an entry of type 0xEE and others giving some of the GPT's partitions
    Ebr,            // an extended boot record in a chain
    GptHeader,
    GptEntries,  // a sector of the GPT partition-entry array
    Fat12Boot,
    Fat16Boot,
    Fat32Boot,
    Fat32FsInfo,
    ExfatBoot,
    ExfatExtendedBoot,  // one of the eight sectors after it, ending 00 00 55 AA
    ExfatChecksum,      // the boot checksum sector of an exFAT boot region
    NtfsBoot,
    ExtSuperblock,  // the sector holding byte 1024 of an ext2/3/4 volume
    // The first sector of a volume no structure above holds (a partition's,
    // or the drive's without a partition table): xfs, btrfs, LUKS, an LVM2
    // physical volume, swap, ISO 9660, an md RAID member, bcache, ext… as
    // Structure::volume names it.
    Volume,
};

enum class Copy { Primary, Backup };

// One field as stored: where, how long, the bytes, and what they mean.
struct Field {
    Words name;                // the structure's own name for it: "BPB_BytsPerSec"
    std::uint32_t offset = 0;  // byte offset in the decoded bytes
    std::uint32_t length = 0;  // in bytes
    std::string raw;           // the stored bytes in hex, as they lie: "00 02"
    Words meaning;             // in words: "512 bytes"
    // The absolute sector this field points to, where it points somewhere (a
    // partition's start, the next EBR, the backup boot sector).
    std::optional<std::uint64_t> target;
    std::vector<Field> children;  // a partition entry's own fields, say
};

// A check a user relies on: a CRC, a backup against its primary, a chain.
struct Check {
    CheckId id = CheckId::MbrReadable;  // what is checked, for code that picks checks
    Words name;                         // "header CRC32"
    bool passed = true;                 // false: the structure is damaged or disagrees
    Words detail;                       // "stored 1A2B3C4D, computed 1A2B3C4D"
};

struct Structure {
    StructureKind kind = StructureKind::Unknown;
    Copy copy = Copy::Primary;
    // The sector size the structure was decoded in: the drive's, or what the
    // structure itself says when the two differ (then a note says so).
    std::uint32_t sectorSize = 0;
    std::vector<Field> fields;
    std::vector<Check> checks;
    std::vector<Words> notes;              // anything else worth saying
    std::optional<FileSystemInfo> volume;  // StructureKind::Volume: the volume named
};

// The kind's name for machines: "mbr", "protective-mbr", "hybrid-mbr", "ebr", "gpt-header",
// "gpt-entries", "fat12", "fat16", "fat32", "fat32-fsinfo", "exfat",
// "exfat-extended-boot", "exfat-checksum", "ntfs", "ext-superblock", "volume",
// "unknown".
[[nodiscard]] std::string_view kindName(StructureKind kind);

// The same, but a volume's start by the volume's kind (volumeKindName).
[[nodiscard]] std::string kindName(const Structure& structure);

// A volume's kind for machines, from libblkid's TYPE or our own kind name:
// "luks" (crypto_LUKS), "lvm2-pv" (LVM2_member), "linux-raid"
// (linux_raid_member), and any other in lower case with '-' for '_' ("xfs",
// "btrfs", "swap", "iso9660", "bcache", "ext4").
[[nodiscard]] std::string volumeKindName(std::string_view type);

// "primary" or "backup".
[[nodiscard]] std::string_view copyName(Copy copy);
