#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/file_answers.h"
#include "files/tsk_drive_image.h"
#include "files/volume_files.h"
#include "platform/result/result.h"
#include "structures/model/sector_source.h"

// Which file each sector of a drive belongs to, and the sectors of each
// file: the partitions from the drive's partition map (the whole drive,
// numbered 0, when it holds none), each one's file system opened on the
// first question about it.
//
//   DriveFiles files(source);
//   Result<SectorOwner> owner = files.ownerOf(2048);
//   Result<FileRuns> runs = files.runsOf(1, "/docs/report.txt");
class DriveFiles {
public:
    explicit DriveFiles(const SectorSource& source);
    ~DriveFiles();
    DriveFiles(const DriveFiles&) = delete;
    DriveFiles& operator=(const DriveFiles&) = delete;

    // The partitions that may hold a file system, in drive sectors, in order.
    [[nodiscard]] const std::vector<PartitionPlace>& partitions() const { return partitions_; }

    // Whose the sector is. Fails only for a sector past the drive's end.
    [[nodiscard]] Result<SectorOwner> ownerOf(std::uint64_t lba);
    // The runs of the file at path ("/dir/name") in partition number.
    [[nodiscard]] Result<FileRuns> runsOf(std::uint32_t partition, const std::string& path);
    [[nodiscard]] Result<DirectoryListing> listDirectory(std::uint32_t partition,
                                                         const std::string& path, bool withDeleted);

    // Every sector that could not be read since this was made, also by the
    // questions that failed for it.
    [[nodiscard]] std::vector<SectorRange> unreadable() const { return image_.unreadable(); }

private:
    [[nodiscard]] Result<VolumeFiles*> volumeOf(const PartitionPlace& partition);
    [[nodiscard]] Result<VolumeFiles*> volumeNumbered(std::uint32_t number);

    const SectorSource& source_;
    TskDriveImage image_;
    std::vector<PartitionPlace> partitions_;
    std::map<std::uint32_t, Result<std::unique_ptr<VolumeFiles>>> volumes_;
};
