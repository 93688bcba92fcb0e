#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "disk/sector_reader.h"
#include "files/drive_files.h"
#include "files/file_answers.h"
#include "structures/model/reader_sector_source.h"

// The selected drive's files, for a window's job (whose a sector is, what a
// folder holds): one DriveFiles kept across its requests, so the walk The
// Sleuth Kit makes of a partition on its first question is made once and
// later moves are look-ups. DriveFiles is not made for several threads: this
// is made, used and dropped on the job's thread only.
class DriveOwners {
public:
    DriveOwners() = default;
    ~DriveOwners();
    DriveOwners(const DriveOwners&) = delete;
    DriveOwners& operator=(const DriveOwners&) = delete;

    // Whose sector lba of the drive is; none past the drive's end. selection
    // counts the drives selected: the files of an earlier one are dropped.
    // The reads are never stopped half-way: the index a stopped walk left
    // would be kept with holes in it.
    [[nodiscard]] std::optional<SectorOwner> ownerOf(DeviceApi& device, const DriveState& drive,
                                                     std::uint64_t selection,
                                                     std::uint64_t driveSectors, std::uint64_t lba);
    // The drive's files, opened again when selection changed.
    [[nodiscard]] DriveFiles& filesOf(DeviceApi& device, const DriveState& drive,
                                      std::uint64_t selection, std::uint64_t driveSectors);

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
};
