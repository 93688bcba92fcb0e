// The partition map of any drive: the first byte picks the drive's sector
// size (512 or 4096), the rest is the drive, cut to whole sectors. Reading
// the map ends, whatever the tables say (chains that loop, arrays of any
// shape, headers that point anywhere); each partition's numbers are what
// the table holds; every sector is named without fault, and the table's own
// sectors are named as table sectors.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "structures/partitions/partition_sectors.h"
#include "structures/partitions/read_partition_map.h"
#include "tests/support/memory_sector_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint32_t sectorSize = (data[0] & 1) != 0 ? 4096 : 512;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    bytes.resize(bytes.size() / sectorSize * sectorSize);
    const MemorySectorSource drive(std::move(bytes), sectorSize);

    const PartitionMap map = readPartitionMap(drive, FileSystems::Skip);
    FUZZ_CHECK(map.label.empty() || map.label == "dos" || map.label == "gpt");
    FUZZ_CHECK(map.sectorSize >= 512 && map.sectorSize <= 4096);
    if (map.label == "dos") FUZZ_CHECK(map.partitions.size() <= 4 + 4096);
    for (const MapPartition& partition : map.partitions) {
        FUZZ_CHECK(!partition.type.empty());
        FUZZ_CHECK(partition.number >= 1);
    }
    for (const Check& check : map.checks) FUZZ_CHECK(!english(check.name).empty());

    std::vector<std::uint8_t> sector;
    // The first and last sectors, where the tables lie.
    const std::uint64_t count = drive.sectorCount();
    for (std::uint64_t lba = 0; lba < count; lba = lba == 40 && count > 81 ? count - 40 : lba + 1) {
        FUZZ_CHECK(drive.read(lba, 1, sector));
        const auto structure = describePartitionSector(drive, lba, sector);
        if (structure) FUZZ_CHECK(structure->kind != StructureKind::Unknown);
    }
    if (map.sectorSize == sectorSize && map.primaryHeader &&
        *map.primaryHeader < drive.sectorCount()) {
        FUZZ_CHECK(drive.read(*map.primaryHeader, 1, sector));
        FUZZ_CHECK(describePartitionSector(drive, *map.primaryHeader, sector).has_value());
    }
    return 0;
}
