#include "disk/latest_sector_read.h"

#include "disk/sector_reader.h"

std::uint64_t LatestSectorRead::request(const DriveState& drive, std::uint64_t lba) {
    // One read: nothing is left to give up once it has begun.
    return job_.request([&device = device_, drive, lba](std::stop_token) {
        std::vector<std::uint8_t> sector(drive.BytesPerSector);
        const SectorReader reader(device, drive);
        if (!reader.ReadSectors(lba, 1, sector.data()))
            return Reply{lba, Failure{reader.lastFailure()}};
        return Reply{lba, std::move(sector)};
    });
}
