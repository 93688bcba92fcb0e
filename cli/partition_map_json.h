#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "structures/partition_map.h"

// The partition map as `sfdisk --json` writes one, under the same keys
// wherever the two say the same thing (partitiontable: label, id, device,
// unit, sectorsize, firstlba, lastlba, partitions[]: start, size, type,
// uuid, name, attrs, bootable), so the two compare key by key; and what
// sfdisk does not say under keys of its own: each partition's number,
// typename and filesystem, the table's checks, notes and entriesfrom.
[[nodiscard]] nlohmann::ordered_json partitionMapJson(const PartitionMap& map,
                                                      const std::string& device);
