#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "structures/partitions/partition_map.h"

// The partition map as `sfdisk --json` writes one, under the same keys
// wherever the two say the same thing (partitiontable: label, id, device,
// unit, sectorsize, firstlba, lastlba, partitions[]: start, size, type,
// uuid, name, attrs, bootable), so the two compare key by key; and what
// sfdisk does not say under keys of its own: each partition's number,
// typename and filesystem, the table's checks, notes and entriesfrom. A
// drive without a table has no partitions (sfdisk --json prints nothing of
// it) and its whole-drive volume under the table's own "filesystem".
[[nodiscard]] nlohmann::ordered_json partitionMapJson(const PartitionMap& map,
                                                      const std::string& device);

// A volume as "filesystem" says it: {type, label, uuid, version, usage} as
// libblkid names them (our own kind names for FAT, exFAT, NTFS and ext, and
// no version for them), each null when not known, and "problem" when sectors
// could not be read or two signatures were found; null when nothing is named
// and nothing stood in the way.
[[nodiscard]] nlohmann::ordered_json fileSystemJson(const FileSystemInfo& fileSystem);
