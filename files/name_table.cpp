#include "files/name_table.h"

#include <algorithm>
#include <numeric>

void NameTable::add(std::string_view folderPath, std::string_view leaf,
                    std::uint64_t metadataAddress, bool deleted, bool folder) {
    // A table this large cannot be told by 32-bit places, nor an address
    // past 48 bits kept; what is past them is not named.
    if (entries_.size() >= kAtRoot - 1 ||
        leaves_.size() + folderPath.size() + leaf.size() >= kAtRoot ||
        metadataAddress >= kAddressesKept)
        return;
    const auto self = static_cast<std::uint32_t>(entries_.size());
    if (self % kLeavesPerStart == 0)
        leafStarts_.push_back(static_cast<std::uint32_t>(leaves_.size()));
    Entry entry;
    entry.setAddress(metadataAddress);
    entry.deleted = deleted ? 1 : 0;
    std::string_view kept = leaf;
    std::string whole;
    if (folderPath.empty()) {
        openFolders_.clear();
    } else {
        // The walk goes depth first: the folder a name lies in is the latest
        // one met under that path that is still open.
        while (!openFolders_.empty() && openFolders_.back().pathInside != folderPath)
            openFolders_.pop_back();
        if (openFolders_.empty()) {
            // A path no name met explains (a leaf holding '/' in a damaged
            // file system, say) is kept whole, so the answer stays the walk's.
            whole.assign(folderPath).append(leaf);
            kept = whole;
        } else {
            entry.folder = openFolders_.back().entry;
        }
    }
    // No name of a file system is this long; a damaged one is cut.
    kept = kept.substr(0, kMostLeafBytes);
    entry.leafBytes = static_cast<std::uint16_t>(kept.size());
    leaves_.insert(leaves_.end(), kept.begin(), kept.end());
    entries_.push_back(entry);
    if (folder) {
        std::string inside(folderPath);
        inside.append(leaf).push_back('/');
        openFolders_.push_back({std::move(inside), self});
    }
}

void NameTable::finish() {
    openFolders_.clear();
    openFolders_.shrink_to_fit();
    byAddress_.resize(entries_.size());
    std::iota(byAddress_.begin(), byAddress_.end(), 0U);
    std::sort(byAddress_.begin(), byAddress_.end(), [this](std::uint32_t a, std::uint32_t b) {
        const std::uint64_t left = entries_[a].address();
        const std::uint64_t right = entries_[b].address();
        return left != right ? left < right : a < b;
    });
}

void NameTable::appendLeaf(std::uint32_t entry, std::string& path) const {
    // From the start kept for its block of entries, past the leaves before it.
    const std::uint32_t first = entry / kLeavesPerStart * kLeavesPerStart;
    std::size_t start = leafStarts_[entry / kLeavesPerStart];
    for (std::uint32_t e = first; e < entry; ++e) start += entries_[e].leafBytes;
    path.append(leaves_.begin() + static_cast<std::ptrdiff_t>(start),
                leaves_.begin() + static_cast<std::ptrdiff_t>(start + entries_[entry].leafBytes));
}

std::string NameTable::pathOf(std::uint32_t entry) const {
    // Each folder is an earlier entry than the names in it, so the climb ends.
    std::vector<std::uint32_t> chain;
    for (std::uint32_t at = entry; at != kAtRoot && chain.size() <= entries_.size();
         at = entries_[at].folder)
        chain.push_back(at);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path.push_back('/');
        appendLeaf(*it, path);
    }
    return path;
}

std::pair<std::vector<std::uint32_t>::const_iterator, std::vector<std::uint32_t>::const_iterator>
NameTable::entriesOf(std::uint64_t metadataAddress) const {
    const auto first = std::partition_point(
        byAddress_.begin(), byAddress_.end(),
        [&](std::uint32_t e) { return entries_[e].address() < metadataAddress; });
    const auto last = std::partition_point(first, byAddress_.end(), [&](std::uint32_t e) {
        return entries_[e].address() == metadataAddress;
    });
    return {first, last};
}

std::vector<FileName> NameTable::namesOf(std::uint64_t metadataAddress) const {
    std::vector<FileName> found;
    const auto [first, last] = entriesOf(metadataAddress);
    for (auto it = first; it != last; ++it)
        found.push_back({pathOf(*it), entries_[*it].deleted != 0});
    return found;
}

bool NameTable::names(std::uint64_t metadataAddress) const {
    const auto [first, last] = entriesOf(metadataAddress);
    return first != last;
}

std::size_t NameTable::heldBytes() const {
    return entries_.size() * sizeof(Entry) + leaves_.size() +
           (byAddress_.size() + leafStarts_.size()) * sizeof(std::uint32_t);
}
