#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "structures/model/words.h"

// What the files layer answers, typed: whose a sector is, where a file lies,
// what a folder holds. Every sector number counts in the drive's sectors.

// Sectors in a row: [first, first + count).
struct SectorRange {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    friend bool operator==(const SectorRange&, const SectorRange&) = default;
};

// The partition a sector lies in, or the whole drive when it holds no table
// (number 0).
struct PartitionPlace {
    std::uint32_t number = 0;
    std::uint64_t start = 0;
    std::uint64_t sectors = 0;
};

// Where a sector lies, against the partitions and their file systems.
enum class SectorPlace {
    OutsidePartitions,  // free space between, before or after the partitions
    InFileSystem,       // one of the file system's units
    VolumeSlack,        // in the partition, after the file system's last unit
    NoFileSystem,       // in a partition whose file system cannot be read
};

// A name of a file: its path from the volume's root, and whether the entry
// is a deleted one.
struct FileName {
    std::string path;
    bool deleted = false;
};

// A file whose data lies on the sector.
struct SectorFile {
    std::uint64_t metadataAddress = 0;  // the inode, the MFT entry, FAT's directory entry
    std::vector<FileName> names;        // every path naming it (hard links), "" when none
    std::string stream;  // NTFS "$DATA", "$DATA:name", "$INDEX_ALLOCATION:$I30"; else ""
    std::uint32_t attributeType = 0;  // as the file system numbers it (NTFS 128 for $DATA)
    std::uint16_t attributeId = 0;
    std::uint64_t byteInFile = 0;  // where the sector's first byte lies in the stream
    bool deleted = false;          // its metadata is no longer in use
    bool directory = false;
};

struct SectorOwner {
    std::uint64_t lba = 0;
    SectorPlace place = SectorPlace::OutsidePartitions;
    std::optional<PartitionPlace> partition;
    std::string fileSystem;             // "ext4", "fat16", "ntfs"; "" when none is read
    std::string unitName;               // "block", "cluster", "sector"
    std::optional<std::uint64_t> unit;  // the file system's unit holding the sector
    std::optional<bool> allocated;      // whether the file system has the unit in use
    std::vector<SectorFile> files;      // deleted ones included, allocated first
    // What the file system keeps there besides files' data, where it can be
    // told, in words: "MFT record 12", "inode table of group 3", "FAT copy
    // 2", "directory /docs"; none when none is told.
    std::optional<Words> role;
    // Why the file system could not be read (NoFileSystem), else "".
    std::string problem;
    // Sectors that could not be read while answering: the answer leaves out
    // what they hold.
    std::vector<SectorRange> unreadable;
};

// Times in seconds since 1970, UTC; 0 when the file system keeps none.
struct FileTimes {
    std::int64_t modified = 0;
    std::int64_t accessed = 0;
    std::int64_t changed = 0;
    std::int64_t created = 0;
};

enum class RunKind {
    Sectors,  // the bytes lie in these sectors
    Sparse,   // never written: reads as zeros, no sectors
};

struct FileRun {
    std::uint64_t byteInFile = 0;  // where the run begins in the stream
    RunKind kind = RunKind::Sectors;
    std::uint64_t bytes = 0;        // its length
    std::uint64_t firstSector = 0;  // drive sector; 0 for a sparse run
    std::uint64_t sectors = 0;      // its length in sectors of the drive; 0 for a sparse run
};

// One stream of a file's data: the file's only one, or an NTFS $DATA stream.
struct FileStream {
    std::string name;           // "" for the unnamed one; NTFS: the stream's name
    std::uint64_t size = 0;     // bytes
    bool resident = false;      // NTFS: held inside the MFT record, in no run
    std::vector<FileRun> runs;  // in order of the stream's bytes
};

enum class EntryType { File, Directory, Link, Other };

struct FileRuns {
    std::string path;
    std::uint64_t metadataAddress = 0;
    EntryType type = EntryType::File;
    std::uint64_t size = 0;
    FileTimes times;
    bool allocated = true;  // false: a deleted file, its runs as they were left
    // A deleted entry whose metadata has been taken by another file since (in
    // use again, or of another sequence): no streams are given, since they
    // would be that file's.
    bool metadataReused = false;
    std::vector<FileStream> streams;
    std::vector<SectorRange> unreadable;
};

struct DirectoryEntry {
    std::string name;
    std::uint64_t metadataAddress = 0;
    std::uint32_t metadataSequence =
        0;  // NTFS: the MFT entry's sequence the name points at; else 0
    EntryType type = EntryType::File;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    bool deleted = false;
};

struct DirectoryListing {
    std::string path;
    std::vector<DirectoryEntry> entries;
    std::vector<SectorRange> unreadable;
};
