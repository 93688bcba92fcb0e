#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "structures/model/sector_source.h"
#include "structures/model/structure.h"
#include "structures/volumes/file_system.h"

// The partition map of a drive, as partition tools show it: the MBR's
// primaries and the logical partitions of its EBR chain, or the entries of
// the GUID partition table (from the backup when the primary is damaged),
// each with the file system at its start (identifyVolume: our own decoders,
// then libblkid); and the checks that tell a sound table from a damaged one.

struct MapPartition {
    std::uint32_t number = 0;  // MBR 1 to 4, logicals from 5 on; GPT the entry's number
    std::uint64_t start = 0;   // absolute, in the map's sector size
    std::uint64_t sectors = 0;
    std::string type;              // as sfdisk writes it: "83", "c"; a GPT type GUID in upper case
    std::string typeName;          // "Linux", "EFI System"; "" for a GUID no table knows
    std::string uuid;              // GPT: the partition's unique GUID
    std::string name;              // GPT: the partition's name
    std::uint64_t attributes = 0;  // GPT: the attribute bits
    bool bootable = false;         // MBR: status 0x80
    bool extended = false;         // MBR: the container of the EBR chain
    FileSystemInfo fileSystem;
};

// An entry array of the GPT, where it lies.
struct GptEntryArray {
    Copy copy = Copy::Primary;
    std::uint64_t lba = 0;
    std::uint64_t sectors = 0;
    std::uint32_t entrySize = 0;
};

// An EBR of the chain, where it lies and the extended partition it counts from.
struct EbrPlace {
    std::uint64_t lba = 0;
    std::uint64_t extendedStart = 0;
};

struct PartitionMap {
    std::string label;  // "dos", "gpt", or "" when the drive holds no partition table
    std::string id;     // "0x5ec70b01", or the GPT's disk GUID
    // The sector size the table is laid out in: the drive's, or the one its
    // GPT header's place shows (then a note says so). Every sector number of
    // the map counts in it.
    std::uint32_t sectorSize = 0;
    std::uint64_t sectorCount = 0;
    std::optional<std::uint64_t> firstLba;  // GPT: the first and last usable sectors
    std::optional<std::uint64_t> lastLba;
    Copy entriesFrom = Copy::Primary;  // GPT: the table the partitions come from
    std::vector<MapPartition> partitions;
    // A drive without a partition table, read with FileSystems::Detect: the
    // volume on the whole drive (an empty kind when none is named).
    std::optional<FileSystemInfo> volume;
    std::vector<Check> checks;
    std::vector<Words> notes;

    // The table's own sectors, so that each can be named.
    std::optional<std::uint64_t> primaryHeader;  // GPT headers found, CRC good or not
    std::optional<std::uint64_t> backupHeader;
    std::vector<GptEntryArray> entryArrays;
    std::vector<EbrPlace> ebrs;
};
