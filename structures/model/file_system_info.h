#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "structures/model/words.h"

// The volume found at a partition's start, or a whole drive's, as a partition
// map shows it. Our own decoders name FAT, exFAT, NTFS and ext; libblkid names
// the rest (xfs, btrfs, crypto_LUKS, LVM2_member, swap, iso9660,
// linux_raid_member, bcache, …) in its own words.
struct FileSystemInfo {
    // "fat12", "fat16", "fat32", "exfat", "ntfs", "ext2", "ext3", "ext4", or
    // libblkid's TYPE; "" when none is recognised.
    std::string kind;
    std::string label;  // the volume label, "" when it has none
    // The UUID (ext, libblkid's kinds) or volume serial (FAT, exFAT, NTFS), as
    // the file system's own tools print it; "" when it has none.
    std::string uuid;
    std::string version;  // libblkid's VERSION; "" when not said (our own kinds)
    // libblkid's USAGE: "filesystem", "crypto", "raid", "other"; "filesystem"
    // for our own kinds, "" when none is recognised.
    std::string usage;
    // Where libblkid found the volume's signature, in bytes from its start,
    // and the signature's bytes (its SBMAGIC_OFFSET and SBMAGIC).
    std::optional<std::uint64_t> magicOffset;
    std::vector<std::uint8_t> magic;
    // Why the volume is not named, or named from less than was asked: the
    // sectors that could not be read (what lies in them is not guessed), or
    // two signatures at once; nothing when none.
    std::optional<Words> problem;
};
