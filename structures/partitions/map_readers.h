#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "structures/partitions/mbr_table.h"
#include "structures/partitions/partition_map.h"

// The steps of readPartitionMap, each of its own file. Every source here is
// in the map's sector size.

// The sector size the drive's partition table is laid out in: the drive's,
// unless a GPT header lies where one would on a drive of another sector size
// (then note says so).
[[nodiscard]] std::uint32_t layoutSectorSize(const SectorSource& drive, std::optional<Words>& note);

// The MBR's primaries and the logical partitions of its EBR chain.
void readDosMap(const SectorSource& source, const MbrTable& mbr, PartitionMap& map);

// The GPT's partitions, from the primary table or, when it is damaged, the
// backup; false when no GPT header can be read at all.
[[nodiscard]] bool readGptMap(const SectorSource& source, PartitionMap& map);

// The last sector a GPT's partitions may use on the drive: its backup entry
// array and header take the sectors after it. 0 on a drive too short for them.
[[nodiscard]] std::uint64_t lastUsableOnDrive(const PartitionMap& map);

// The checks of the MBR that guards a GPT read into map: a protective MBR's
// 0xEE entry against the drive's size, a hybrid MBR's entries against the
// GPT's partitions and each other.
void checkGuardingMbr(const MbrTable& mbr, PartitionMap& map);

// Adds item to a list said "first; second; …", or starts it.
void addToList(std::optional<Words>& list, Words item);

// Checks that the partitions lie within the drive and do not overlap.
void checkPartitionPlaces(PartitionMap& map);
