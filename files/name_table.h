#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_answers.h"

// Every name a walk of a file system's tree met, kept as its folders keep
// them: each name is its leaf and the name of the folder it lies in, the
// leaves side by side in one run of text, so the table grows by 16 bytes a
// name beyond the leaf itself. A path is put together only when an
// answer asks for it.
class NameTable {
public:
    // One name met by the walk, in the walk's order: the path of its folder
    // as the walk says it ("" at the root, "a/b/" below), its leaf, the
    // metadata address it names and whether the name is deleted. A folder's
    // name is remembered for the names met inside it.
    void add(std::string_view folderPath, std::string_view leaf, std::uint64_t metadataAddress,
             bool deleted, bool folder);
    // Readies the table for namesOf once every name is added.
    void finish();

    // Every name of the metadata address as full paths, in the order met.
    [[nodiscard]] std::vector<FileName> namesOf(std::uint64_t metadataAddress) const;
    [[nodiscard]] bool names(std::uint64_t metadataAddress) const;
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] std::size_t heldBytes() const;

private:
    static constexpr std::uint32_t kAtRoot = UINT32_MAX;

    static constexpr std::uint64_t kAddressesKept = std::uint64_t{1} << 48;
    static constexpr std::size_t kMostLeafBytes = (1U << 15) - 1;
    static constexpr std::uint32_t kLeavesPerStart = 64;

    // Packed in 32-bit words: the address in 48 bits, the leaf by its length
    // (where it starts is counted from the start kept for every 64 entries).
    struct Entry {
        std::uint32_t addressLow = 0;
        std::uint16_t addressHigh = 0;
        std::uint16_t leafBytes : 15 = 0;
        std::uint16_t deleted : 1 = 0;
        std::uint32_t folder =
            kAtRoot;  // the entry of the folder it lies in, always an earlier one

        [[nodiscard]] std::uint64_t address() const {
            return std::uint64_t{addressHigh} << 32 | addressLow;
        }
        void setAddress(std::uint64_t address) {
            addressLow = static_cast<std::uint32_t>(address);
            addressHigh = static_cast<std::uint16_t>(address >> 32);
        }
    };
    static_assert(sizeof(Entry) == 12, "a name costs 12 bytes beside its leaf");

    // A folder the walk may be inside: the path its names are said under.
    struct OpenFolder {
        std::string pathInside;
        std::uint32_t entry = kAtRoot;
    };

    void appendLeaf(std::uint32_t entry, std::string& path) const;
    [[nodiscard]] std::string pathOf(std::uint32_t entry) const;
    // The entries of the metadata address, as a range of byAddress_.
    [[nodiscard]] std::pair<std::vector<std::uint32_t>::const_iterator,
                            std::vector<std::uint32_t>::const_iterator>
    entriesOf(std::uint64_t metadataAddress) const;

    // Deques grow by blocks, never copying what they hold to a block twice
    // as large, so the table's peak stays its size.
    std::deque<Entry> entries_;
    std::deque<char> leaves_;
    std::vector<std::uint32_t> byAddress_;   // entries_ sorted by address, then walk order
    std::vector<std::uint32_t> leafStarts_;  // where the leaf of every 64th entry starts
    std::vector<OpenFolder> openFolders_;    // while adding: the folders around the walk
};
