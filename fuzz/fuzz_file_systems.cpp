// The files layer over a damaged drive: the first byte picks the drive's
// sector size (512 or 4096), the rest is the drive, cut to whole sectors.
// The Sleuth Kit reads whatever file system it finds there; whose a few
// sectors are, what the root folder of the first two partitions holds and
// where its entries lie are all answered without fault, each answer inside
// the drive it was asked of.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "files/drive_files.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/memory_sector_source.h"

namespace {

constexpr std::size_t kMaxBytes = 4 << 20;
constexpr std::size_t kMaxEntries = 16;

void checkOwner(const SectorOwner& owner, std::uint64_t lba, std::uint64_t sectorCount) {
    FUZZ_CHECK(owner.lba == lba);
    if (owner.partition) {
        FUZZ_CHECK(lba >= owner.partition->start);
        FUZZ_CHECK(lba - owner.partition->start < owner.partition->sectors);
    } else {
        FUZZ_CHECK(owner.place == SectorPlace::OutsidePartitions);
    }
    if (owner.place == SectorPlace::NoFileSystem) FUZZ_CHECK(!owner.problem.empty());
    for (const SectorRange& range : owner.unreadable) {
        FUZZ_CHECK(range.count > 0 && range.first < sectorCount);
    }
}

void checkRuns(const FileRuns& runs) {
    for (const FileStream& stream : runs.streams) {
        std::uint64_t byte = 0;
        for (const FileRun& run : stream.runs) {
            // In the stream's order, never overlapping.
            FUZZ_CHECK(run.byteInFile >= byte);
            byte = run.byteInFile + run.bytes;
            if (run.kind == RunKind::Sparse) FUZZ_CHECK(run.sectors == 0);
        }
    }
}

void askPartition(DriveFiles& files, std::uint32_t partition) {
    Result<DirectoryListing> root = files.listDirectory(partition, "/", true);
    if (!root) return;
    std::size_t asked = 0;
    for (const DirectoryEntry& entry : root->entries) {
        if (asked++ == kMaxEntries) break;
        FUZZ_CHECK(!entry.name.empty());
        Result<FileRuns> runs = files.runsOf(partition, "/" + entry.name);
        if (runs) checkRuns(*runs);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint32_t sectorSize = (data[0] & 1) != 0 ? 4096 : 512;
    std::vector<std::uint8_t> bytes(data + 1, data + std::min(size, kMaxBytes + 1));
    bytes.resize(bytes.size() / sectorSize * sectorSize);
    const MemorySectorSource drive(std::move(bytes), sectorSize);
    const std::uint64_t count = drive.sectorCount();
    if (count == 0) return 0;

    DriveFiles files(drive);
    for (const PartitionPlace& partition : files.partitions()) {
        FUZZ_CHECK(partition.sectors > 0);
    }
    // The drive's ends, its middle, and a few sectors the input's last bytes
    // pick; then the first past the end, which is refused.
    std::vector<std::uint64_t> asked = {0, std::min<std::uint64_t>(1, count - 1), count / 2,
                                        count - 1};
    for (std::size_t i = 1; i <= 4 && i < size; ++i) {
        asked.push_back((std::uint64_t{data[size - i]} * 257 + i) % count);
    }
    for (std::uint64_t lba : asked) {
        Result<SectorOwner> owner = files.ownerOf(lba);
        FUZZ_CHECK(owner.ok());
        checkOwner(*owner, lba, count);
    }
    FUZZ_CHECK(!files.ownerOf(count).ok());

    askPartition(files, 0);
    askPartition(files, 1);
    return 0;
}
