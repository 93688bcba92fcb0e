#pragma once

#include "files/tsk.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "files/file_answers.h"
#include "files/metadata_roles.h"
#include "files/run_index.h"
#include "files/tsk_drive_image.h"
#include "platform/result/result.h"

// The file system of one partition, read by The Sleuth Kit over the drive's
// sectors: whose each of its sectors is (through a RunIndex, made on the
// first question), where a file lies, what a folder holds.
class VolumeFiles {
public:
    // Opens the file system at the partition's start; a failure says why
    // (no file system TSK knows, or its sectors cannot be read).
    static Result<std::unique_ptr<VolumeFiles>> open(const TskDriveImage& image,
                                                     const PartitionPlace& partition);
    ~VolumeFiles();
    VolumeFiles(const VolumeFiles&) = delete;
    VolumeFiles& operator=(const VolumeFiles&) = delete;

    // "ext4", "fat16", "ntfs", as TSK names the file system.
    [[nodiscard]] std::string fileSystemName() const;
    // Fills in what the file system says of a drive sector of its partition;
    // the first question builds the index under the watch. False when the
    // watch stopped that walk, owner then half filled.
    bool describe(std::uint64_t lba, SectorOwner& owner, const IndexWatch& watch = {});
    // The bytes the index holds; none before it is built.
    [[nodiscard]] std::size_t indexBytes() const { return index_ ? index_->heldBytes() : 0; }
    [[nodiscard]] Result<FileRuns> runsOf(const std::string& path) const;
    // The runs of the entry its folder lists at path, by the entry's own
    // metadata address rather than by its name (entry_runs.cpp).
    [[nodiscard]] Result<FileRuns> runsOfEntry(const std::string& path,
                                               const DirectoryEntry& entry) const;
    [[nodiscard]] Result<DirectoryListing> listDirectory(const std::string& path,
                                                         bool withDeleted) const;

private:
    VolumeFiles(const TskDriveImage& image, TSK_FS_INFO* fs)
        : image_(image), fs_(fs), roles_(MetadataRoles::read(fs)) {}
    [[nodiscard]] SectorFile sectorFile(const IndexedRun& run, std::uint64_t unit,
                                        std::uint64_t byteInUnit) const;
    [[nodiscard]] std::uint64_t driveSectorOf(std::uint64_t unit) const;
    void readWholeVolumeMaps() const;
    void releaseWalkMaps();
    // The runs of a file opened already; closes it.
    [[nodiscard]] Result<FileRuns> runsOfOpened(TSK_FS_FILE* file, const std::string& path) const;

    const TskDriveImage& image_;
    TSK_FS_INFO* fs_;
    MetadataRoles roles_;
    std::optional<RunIndex> index_;
    mutable bool wholeVolumeMapsRead_ = false;  // TSK's, read once before the answers' own reads
};
