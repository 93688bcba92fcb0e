#pragma once

#include <ostream>
#include <string>

#include "structures/partitions/partition_map.h"

// The partition map as partition tools print it: a line on the drive and its
// table, one row per partition under the columns Slot (a * when bootable),
// Start, End, Sectors, Size, Type, Name, File system and Label (a drive
// without a table: "Whole-drive volume: KIND, label …, UUID …, version …"
// when one is named), then the checks, each "ok" or "FAILED" with what was
// found, and the notes.
void printPartitionTable(std::ostream& out, const PartitionMap& map, const std::string& drive);
