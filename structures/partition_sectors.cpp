/*
 * Answers every call with an empty result, whatever source, sector or bytes it gets.
 */
#include "structures/partition_sectors.h"

std::optional<Structure> describePartitionSector(const SectorSource&, std::uint64_t,
                                                 const std::vector<std::uint8_t>&) {
    return std::nullopt;
}
