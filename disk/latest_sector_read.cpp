#include "disk/latest_sector_read.h"

#include "disk/sector_reader.h"

std::uint64_t LatestSectorRead::request(const DriveState& drive, std::uint64_t lba) {
    // One read: nothing is left to give up once it has begun.
    return job_.request([&device = device_, drive, lba](std::stop_token) {
        Reply answer{lba, false, std::vector<std::uint8_t>(drive.BytesPerSector), {}};
        const SectorReader reader(device, drive);
        answer.ok = reader.ReadSectors(lba, 1, answer.bytes.data()) != 0;
        if (!answer.ok) {
            answer.bytes.clear();
            answer.why = reader.lastFailure();
        }
        return answer;
    });
}
