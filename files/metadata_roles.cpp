/*
 * Tells what a file system keeps in a unit besides ordinary file data. MetadataRoles::read takes
 * the layout once from the boot sector or superblock, and roleOf then answers from that copy and
 * the files found on the unit, without reading the disk. A layout that could not be read stays
 * unset, and its roles are simply not told.
 */
#include "files/metadata_roles.h"

#include <span>

#include "structures/volumes/ntfs_boot.h"

namespace {

constexpr std::uint32_t kNtfsData = 128;  // the $DATA attribute's type
// The MFT is itself a file, described by its own first entry.
constexpr std::uint64_t kMftOwnEntry = 0;

// All or nothing: a short read gives an empty vector, which callers must test before taking fields
// from it. TSK's error is cleared so that it does not turn up in the message of a later failure.
std::vector<std::uint8_t> bytesAt(TSK_FS_INFO* fs, std::uint64_t offset, std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    if (tsk_fs_read(fs, static_cast<TSK_OFF_T>(offset), reinterpret_cast<char*>(bytes.data()),
                    length) != static_cast<ssize_t>(length)) {
        tsk_error_reset();
        return {};
    }
    return bytes;
}

// Little-endian, lowest byte first: bytes 00 80 give 0x8000. Nothing checks the range, so at +
// width must lie within bytes.
std::uint64_t le(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{bytes[at + i]} << (8 * i);
    return value;
}

// Whether group holds a copy of the superblock and the group descriptors.
bool holdsSuperblock(std::uint64_t group, bool sparse) {
    // With sparse superblocks, copies lie in groups 0 and 1 and in the powers of 3, 5 and 7: group
    // 49 has one (7 * 7), group 15 has none.
    if (group <= 1 || !sparse) return true;
    for (const std::uint64_t base : {3u, 5u, 7u}) {
        std::uint64_t power = base;
        while (power < group) power *= base;
        if (power == group) return true;
    }
    return false;
}

}  // namespace

MetadataRoles MetadataRoles::read(TSK_FS_INFO* fs) {
    MetadataRoles roles;
    roles.journal_ = fs->journ_inum;
    if (TSK_FS_TYPE_ISNTFS(fs->ftype)) {
        const auto boot = bytesAt(fs, 0, 512);
        if (!boot.empty()) roles.mftRecordBytes_ = ntfsLayoutOf(boot).mftRecordBytes;
    } else if (TSK_FS_TYPE_ISFAT(fs->ftype) && fs->ftype != TSK_FS_TYPE_EXFAT) {
        const auto boot = bytesAt(fs, 0, 512);
        if (!boot.empty()) roles.fat_ = fatLayoutOf(boot);
    } else if (TSK_FS_TYPE_ISEXT(fs->ftype)) {
        // The ext superblock starts at byte 1024 whatever the block size, and the 1024 bytes read
        // cover every field offset used below.
        const auto sb = bytesAt(fs, 1024, 1024);
        if (sb.empty()) return roles;
        ExtLayout ext;
        ext.firstDataBlock = le(sb, 0x14, 4);
        ext.blocksPerGroup = le(sb, 0x20, 4);
        const std::uint64_t inodesPerGroup = le(sb, 0x28, 4);
        // Revision 0 has fixed 128-byte inodes; later ones record the size.
        const std::uint64_t inodeSize = le(sb, 0x4C, 4) == 0 ? 128 : le(sb, 0x58, 2);
        const bool wide = (le(sb, 0x60, 4) & 0x80) != 0;  // INCOMPAT_64BIT
        ext.sparseSuper = (le(sb, 0x64, 4) & 0x1) != 0;   // RO_COMPAT_SPARSE_SUPER
        const std::uint64_t descSize = wide ? le(sb, 0xFE, 2) : 32;
        std::uint64_t blocks = le(sb, 0x04, 4);
        if (wide) blocks |= le(sb, 0x150, 4) << 32;
        // These values are divided by, or set the step through the descriptor table. Returning
        // here leaves ext_ unset, so roleOf never reaches extRole.
        if (ext.blocksPerGroup == 0 || descSize < 32 || fs->block_size == 0) return roles;
        // Rounded up, since the last group may be partial: 100000 blocks from block 0 at 32768 a
        // group make 4 groups.
        const std::uint64_t groups =
            (blocks - ext.firstDataBlock + ext.blocksPerGroup - 1) / ext.blocksPerGroup;
        ext.descriptorBlocks = (groups * descSize + fs->block_size - 1) / fs->block_size;
        ext.reservedDescriptorBlocks = le(sb, 0xCE, 2);
        ext.inodeTableBlocks = (inodesPerGroup * inodeSize + fs->block_size - 1) / fs->block_size;
        // The descriptors start in the block after the superblock's: byte 2048 with 1024-byte
        // blocks (first data block 1), byte 4096 with 4096-byte ones (first data block 0).
        const auto table = bytesAt(fs, (ext.firstDataBlock + 1) * fs->block_size,
                                   static_cast<std::size_t>(groups * descSize));
        // If the table could not be read, groups stays empty: bitmaps and inode tables are not
        // told, but superblock and descriptor blocks still are.
        for (std::uint64_t g = 0; !table.empty() && g < groups; ++g) {
            const std::size_t at = static_cast<std::size_t>(g * descSize);
            const auto field = [&](std::size_t low, std::size_t high) {
                std::uint64_t value = le(table, at + low, 4);
                // The upper halves exist only in descriptors of 64 bytes or more; reading them
                // from a shorter one would run into the next group's.
                if (wide && descSize >= 64) value |= le(table, at + high, 4) << 32;
                return value;
            };
            ext.groups.push_back({field(0, 0x20), field(4, 0x24), field(8, 0x28)});
        }
        roles.ext_ = std::move(ext);
    }
    return roles;
}

// Needs fat_ set. With 1 reserved sector and two FATs of 9, copy 1 is sectors 1 to 9, copy 2 is 10
// to 18, and the rest before the first data sector is the root folder.
std::optional<Words> MetadataRoles::fatRole(std::uint64_t sector) const {
    const FatLayout& fat = *fat_;
    if (sector < fat.reservedSectors) return say(SV_WORDS("files", "reserved sectors"));
    for (std::uint32_t copy = 0; copy < fat.fats; ++copy) {
        const std::uint64_t first = fat.reservedSectors + std::uint64_t{copy} * fat.fatSectors;
        if (sector >= first && sector < first + fat.fatSectors)
            return say(SV_WORDS("files", "FAT copy %1"), {numeral(copy + 1)});
    }
    if (sector < fat.firstDataSector) return say(SV_WORDS("files", "root folder"));
    return std::nullopt;
}

std::optional<Words> MetadataRoles::extRole(std::uint64_t block) const {
    const ExtLayout& ext = *ext_;
    // Also keeps the subtractions below from wrapping.
    if (block < ext.firstDataBlock) return say(SV_WORDS("files", "boot block"));
    // With first data block 1 and 8192 blocks a group, block 8193 is group 1, block 0 within it: a
    // superblock copy.
    const std::uint64_t group = (block - ext.firstDataBlock) / ext.blocksPerGroup;
    const std::uint64_t inGroup = (block - ext.firstDataBlock) % ext.blocksPerGroup;
    if (holdsSuperblock(group, ext.sparseSuper)) {
        // The primary copy in group 0, a backup in the others.
        const auto copy = [group](Phrase primary, Phrase backup) {
            return group == 0 ? say(primary) : say(backup, {numeral(group)});
        };
        if (inGroup == 0)
            return copy(SV_WORDS("files", "superblock"),
                        SV_WORDS("files", "superblock (copy in group %1)"));
        // Block 0 has already returned, so the descriptors are blocks 1 to descriptorBlocks and
        // the reserved ones follow directly.
        if (inGroup <= ext.descriptorBlocks)
            return copy(SV_WORDS("files", "group descriptors"),
                        SV_WORDS("files", "group descriptors (copy in group %1)"));
        if (inGroup <= ext.descriptorBlocks + ext.reservedDescriptorBlocks)
            return copy(SV_WORDS("files", "reserved group descriptors"),
                        SV_WORDS("files", "reserved group descriptors (copy in group %1)"));
    }
    // With flex_bg a group's bitmaps and table lie in another group.
    for (std::size_t g = 0; g < ext.groups.size(); ++g) {
        const ExtGroup& desc = ext.groups[g];
        const std::vector<Words> of{numeral(g)};
        if (block == desc.blockBitmap)
            return say(SV_WORDS("files", "block bitmap of group %1"), of);
        if (block == desc.inodeBitmap)
            return say(SV_WORDS("files", "inode bitmap of group %1"), of);
        if (block >= desc.inodeTable && block < desc.inodeTable + ext.inodeTableBlocks)
            return say(SV_WORDS("files", "inode table of group %1"), of);
    }
    return std::nullopt;
}

// The order decides: the journal and the MFT are known by the file owning the unit, then the
// layout is asked, and a directory's name comes last.
std::optional<Words> MetadataRoles::roleOf(std::uint64_t unit,
                                           const std::vector<SectorFile>& files) const {
    std::optional<Words> role;
    for (const SectorFile& file : files) {
        if (journal_ != 0 && file.metadataAddress == journal_ && ext_)
            return say(SV_WORDS("files", "journal"));
        // Byte 12288 of the MFT's $DATA with 1024-byte records is record 12. The type test leaves
        // out the MFT's other attributes, whose bytes are not records.
        if (mftRecordBytes_ != 0 && file.metadataAddress == kMftOwnEntry &&
            file.attributeType == kNtfsData)
            return say(SV_WORDS("files", "MFT record %1"),
                       {numeral(file.byteInFile / mftRecordBytes_)});
    }
    if (fat_) role = fatRole(unit);
    // An ext block that belongs to a file is not looked up in the layout, whereas a FAT sector is,
    // whatever files lie on it.
    if (ext_ && files.empty()) role = extRole(unit);
    if (role) return *role;
    for (const SectorFile& file : files) {
        // A directory without a name is passed over, as front() needs at least one.
        if (file.directory && !file.deleted && !file.names.empty())
            return say(SV_WORDS("files", "directory %1"), {literal(file.names.front().path)});
    }
    return std::nullopt;
}
