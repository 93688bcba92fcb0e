#pragma once

#include "files/tsk.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/file_answers.h"
#include "structures/model/words.h"
#include "structures/volumes/fat_boot.h"

// What a file system keeps in a unit besides files' data, where it can be
// told cheaply: NTFS's MFT records; ext's superblocks, group descriptors,
// bitmaps, inode tables and journal; FAT's reserved sectors, FAT copies and
// FAT12/16 root folder; a folder's data. The layout is read once, from the
// volume's own boot sector or superblock and group descriptors.
class MetadataRoles {
public:
    [[nodiscard]] static MetadataRoles read(TSK_FS_INFO* fs);

    // files are the unit's owners, as the index found them; none when
    // nothing is told.
    [[nodiscard]] std::optional<Words> roleOf(std::uint64_t unit,
                                              const std::vector<SectorFile>& files) const;
    // FAT: the layout its BPB gives (TSK counts FAT's units in sectors).
    [[nodiscard]] const std::optional<FatLayout>& fat() const { return fat_; }

private:
    struct ExtGroup {
        std::uint64_t blockBitmap = 0;
        std::uint64_t inodeBitmap = 0;
        std::uint64_t inodeTable = 0;
    };
    struct ExtLayout {
        std::uint64_t firstDataBlock = 0;
        std::uint64_t blocksPerGroup = 0;
        std::uint64_t descriptorBlocks = 0;
        std::uint64_t reservedDescriptorBlocks = 0;
        std::uint64_t inodeTableBlocks = 0;
        bool sparseSuper = false;
        std::vector<ExtGroup> groups;
    };
    [[nodiscard]] std::optional<Words> extRole(std::uint64_t block) const;
    [[nodiscard]] std::optional<Words> fatRole(std::uint64_t sector) const;

    std::uint64_t journal_ = 0;
    std::uint32_t mftRecordBytes_ = 0;
    std::optional<FatLayout> fat_;
    std::optional<ExtLayout> ext_;
};
