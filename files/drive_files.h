#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/file_answers.h"
#include "files/index_watch.h"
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

    // Who waits for the walks that build the partitions' indexes from now
    // on: the first question about a partition's sector walks its tree.
    void watchIndexing(IndexWatch watch) { watch_ = std::move(watch); }

    // Whose the sector is. Fails for a sector past the drive's end, and when
    // the watch stopped the walk its answer needed.
    [[nodiscard]] Result<SectorOwner> ownerOf(std::uint64_t lba);
    // The runs of the file at path ("/dir/name") in partition number.
    [[nodiscard]] Result<FileRuns> runsOf(std::uint32_t partition, const std::string& path);
    [[nodiscard]] Result<DirectoryListing> listDirectory(std::uint32_t partition,
                                                         const std::string& path, bool withDeleted);
    // Every sector that could not be read so far, as ranges in order.
    [[nodiscard]] std::vector<SectorRange> unreadable() const { return image_.unreadable(); }
    // The bytes the indexes built so far hold.
    [[nodiscard]] std::size_t indexBytes() const;

private:
    [[nodiscard]] Result<VolumeFiles*> volumeOf(const PartitionPlace& partition);
    [[nodiscard]] Result<VolumeFiles*> volumeNumbered(std::uint32_t number);

    const SectorSource& source_;
    TskDriveImage image_;
    std::vector<PartitionPlace> partitions_;
    IndexWatch watch_;
    std::map<std::uint32_t, Result<std::unique_ptr<VolumeFiles>>> volumes_;
};
