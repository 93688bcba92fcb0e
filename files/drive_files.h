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
    // The runs of the file at path ("/dir/name") in partition number; a
    // path that leads to a deleted entry is answered as runsOfEntry does.
    [[nodiscard]] Result<FileRuns> runsOf(std::uint32_t partition, const std::string& path);
    [[nodiscard]] Result<DirectoryListing> listDirectory(std::uint32_t partition,
                                                         const std::string& path, bool withDeleted);
    // The runs of an entry as listDirectory gave it, at path, looked up by its
    // own metadata address: a hard link's or a deleted entry's own, whatever
    // the name now resolves to. A deleted entry whose metadata another file
    // has taken since is answered with metadataReused and no streams.
    [[nodiscard]] Result<FileRuns> runsOfEntry(std::uint32_t partition, const std::string& path,
                                               const DirectoryEntry& entry);
    // The runs of the deleted entry its folder lists under path's last name,
    // for a path no live file answers; fails when the folder lists none.
    [[nodiscard]] Result<FileRuns> runsOfDeleted(std::uint32_t partition, const std::string& path);

    // Every sector that could not be read since this was made, also by the
    // questions that failed for it.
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
