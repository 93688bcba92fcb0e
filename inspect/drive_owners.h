#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

#include "disk/sector_reader.h"
#include "files/drive_files.h"
#include "files/file_answers.h"
#include "structures/model/reader_sector_source.h"

// The selected drive's files, for a window's job (whose a sector is, what a
// folder holds): one DriveFiles kept across its requests, so the walk The
// Sleuth Kit makes of a partition on its first question is made once and
// later moves are look-ups. DriveFiles is not made for several threads: it
// is made, used and dropped on the job's thread only; how far a walk has
// got, and that a drive's files are no longer wanted, may be told from any.
class DriveOwners {
public:
    DriveOwners() = default;
    ~DriveOwners();
    DriveOwners(const DriveOwners&) = delete;
    DriveOwners& operator=(const DriveOwners&) = delete;

    // Whose sector lba of the drive is; none past the drive's end. selection
    // counts the drives selected: the files of an earlier one are dropped.
    // A move to another sector of the drive does not stop the walk: the
    // sector moved to waits for the same index. Only abandon does, and an
    // index a stopped walk left is never kept.
    [[nodiscard]] std::optional<SectorOwner> ownerOf(DeviceApi& device, const DriveState& drive,
                                                     std::uint64_t selection,
                                                     std::uint64_t driveSectors, std::uint64_t lba);
    // The drive's files, opened again when selection changed.
    [[nodiscard]] DriveFiles& filesOf(DeviceApi& device, const DriveState& drive,
                                      std::uint64_t selection, std::uint64_t driveSectors);

    // The files met so far while a walk builds an index; none when no walk is
    // under way.
    [[nodiscard]] std::optional<std::uint64_t> indexing() const;
    // Nobody waits for the files of drives selected before selection any
    // more: a walk of theirs under way stops at its next file.
    void abandonBefore(std::uint64_t selection);

private:
    struct Opened {
        Opened(DeviceApi& device, const DriveState& drive, std::uint64_t driveSectors)
            : drive(drive),
              reader(device, this->drive),
              source(reader, drive.BytesPerSector, driveSectors),
              files(source) {}
        DriveState drive;  // the reader holds it by reference
        SectorReader reader;
        ReaderSectorSource source;
        DriveFiles files;
    };

    std::uint64_t selection_ = 0;
    std::unique_ptr<Opened> opened_;
    std::atomic<bool> walking_ = false;
    std::atomic<std::uint64_t> filesSeen_ = 0;
    std::mutex wantedMutex_;        // guards the two below
    std::uint64_t wantedFrom_ = 0;  // the earliest selection still wanted
    std::stop_source walkStop_;     // the walk of opened_'s drive
};
