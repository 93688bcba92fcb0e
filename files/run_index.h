#pragma once

#include "files/tsk.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "files/file_answers.h"
#include "files/index_watch.h"
#include "files/name_table.h"

// One run of a file's units as the index keeps it, in 24 bytes, so the
// index grows with the runs of the volume's files, never with its size.
// Units and metadata addresses take 48 bits: a file system numbering more
// is not indexed (RunIndex::fits says so before the walk).
struct IndexedRun {
    std::uint64_t firstUnit : 48 = 0;
    std::uint64_t attributeType : 16 = 0;
    std::uint64_t metadataAddress : 48 = 0;
    std::uint64_t attributeId : 16 = 0;
    std::uint64_t unitInFile : 38 = 0;  // where the run begins in its stream
    std::uint64_t unitCount : 24 = 0;
    std::uint64_t flags : 2 = 0;  // kRunDeleted, kRunDirectory
};
static_assert(sizeof(IndexedRun) == 24, "a run of the index stays small");

inline constexpr int kIndexedUnitBits = 48;
inline constexpr std::uint64_t kMostRunUnits = (std::uint64_t{1} << 24) - 1;
inline constexpr std::uint64_t kMostUnitInFile = (std::uint64_t{1} << 38) - 1;

inline constexpr std::uint8_t kRunDeleted = 1;    // its metadata is no longer in use
inline constexpr std::uint8_t kRunDirectory = 2;  // the data of a folder

// Every file's runs of one file system, sorted by their first unit, and the
// names of each metadata address: built by one walk of the whole tree,
// deleted names included, then asked per unit.
class RunIndex {
public:
    // Whether the file system's units and metadata addresses all fit the
    // index's 48 bits; one that numbers more is not indexed.
    [[nodiscard]] static bool fits(const TSK_FS_INFO& fs);
    // Walks the file system from its root; the file system's own files
    // outside every folder (ext's journal) are added after. None when the
    // watch stopped the walk.
    static std::optional<RunIndex> build(TSK_FS_INFO* fs, const IndexWatch& watch = {});

    // The runs holding the unit, allocated files first.
    [[nodiscard]] std::vector<IndexedRun> runsAt(std::uint64_t unit) const;
    // Every name of the metadata address; empty when none names it.
    [[nodiscard]] std::vector<FileName> namesOf(std::uint64_t metadataAddress) const;
    [[nodiscard]] std::size_t runCount() const { return runs_.size(); }
    // The folders the walk did not open, each claiming more bytes than its
    // volume holds: their entries are in no answer.
    [[nodiscard]] std::uint64_t foldersCut() const { return foldersCut_; }
    // The bytes the index holds, its runs and its names.
    [[nodiscard]] std::size_t heldBytes() const;

private:
    friend struct IndexWalk;
    // A deque grows by blocks, never copying what it holds to a block twice
    // as large: the index's peak stays its size.
    std::deque<IndexedRun> runs_;
    std::uint64_t longestRun_ = 0;
    NameTable names_;
    std::uint64_t root_ = 0;  // named "/" when no name in the tree names it
    std::uint64_t foldersCut_ = 0;
};
