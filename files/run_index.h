#pragma once

#include "files/tsk.h"

#include <cstdint>
#include <vector>

#include "files/file_answers.h"
#include "files/name_table.h"

// One run of a file's units as the index keeps it, in 32 bytes, so the
// index grows with the runs of the volume's files, never with its size.
struct IndexedRun {
    std::uint64_t firstUnit = 0;
    std::uint64_t byteInFile = 0;  // where the run begins in its stream
    std::uint64_t metadataAddress : 56 = 0;
    std::uint64_t flags : 8 = 0;  // kRunDeleted, kRunDirectory
    std::uint32_t unitCount = 0;
    std::uint16_t attributeType = 0;
    std::uint16_t attributeId = 0;
};
static_assert(sizeof(IndexedRun) == 32, "a run of the index stays small");

inline constexpr std::uint8_t kRunDeleted = 1;    // its metadata is no longer in use
inline constexpr std::uint8_t kRunDirectory = 2;  // the data of a folder

// Every file's runs of one file system, sorted by their first unit, and the
// names of each metadata address: built by one walk of the whole tree,
// deleted names included, then asked per unit.
class RunIndex {
public:
    // Walks the file system from its root; the file system's own files
    // outside every folder (ext's journal) are added after.
    static RunIndex build(TSK_FS_INFO* fs);

    // The runs holding the unit, allocated files first.
    [[nodiscard]] std::vector<IndexedRun> runsAt(std::uint64_t unit) const;
    // Every name of the metadata address; empty when none names it.
    [[nodiscard]] std::vector<FileName> namesOf(std::uint64_t metadataAddress) const;
    [[nodiscard]] std::size_t runCount() const { return runs_.size(); }

private:
    friend struct IndexWalk;
    std::vector<IndexedRun> runs_;
    std::uint64_t longestRun_ = 0;
    NameTable names_;
    std::uint64_t root_ = 0;  // named "/" when no name in the tree names it
};
