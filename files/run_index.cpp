#include "files/run_index.h"

#include "files/plausible_size.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_set>

// The walk's state: the index it fills and the files whose runs it has.
struct IndexWalk {
    RunIndex& index;
    std::unordered_set<std::uint64_t> seen;

    void addRuns(TSK_FS_FILE* file) {
        const TSK_FS_META* meta = file->meta;
        if (meta == nullptr || !seen.insert(meta->addr).second) return;
        // FAT's $MBR, $FAT1 and the like are TSK's own views, no file's data.
        if (meta->type == TSK_FS_META_TYPE_VIRT || meta->type == TSK_FS_META_TYPE_VIRT_DIR) return;
        std::uint8_t flags = 0;
        if ((meta->flags & TSK_FS_META_FLAG_UNALLOC) != 0) flags |= kRunDeleted;
        if (meta->type == TSK_FS_META_TYPE_DIR) flags |= kRunDirectory;
        const TSK_FS_INFO* fs = file->fs_info;
        if (!plausibleSize(*fs, *meta)) return;
        const int count = tsk_fs_file_attr_getsize(file);
        for (int i = 0; i < count; ++i) {
            const TSK_FS_ATTR* attr = tsk_fs_file_attr_get_idx(file, i);
            if (attr == nullptr || (attr->flags & TSK_FS_ATTR_NONRES) == 0) continue;
            for (const TSK_FS_ATTR_RUN* run = attr->nrd.run; run != nullptr; run = run->next) {
                if ((run->flags & (TSK_FS_ATTR_RUN_FLAG_FILLER | TSK_FS_ATTR_RUN_FLAG_SPARSE)) != 0)
                    continue;
                addRun(*attr, *run, meta->addr, flags, fs->block_size);
            }
        }
    }

    // A run longer than a 32-bit count is kept as several.
    void addRun(const TSK_FS_ATTR& attr, const TSK_FS_ATTR_RUN& run, std::uint64_t address,
                std::uint8_t flags, unsigned blockSize) {
        constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
        for (std::uint64_t done = 0; done < run.len;) {
            const std::uint64_t take = std::min(run.len - done, most);
            IndexedRun kept;
            kept.firstUnit = run.addr + done;
            kept.byteInFile = (run.offset + done) * blockSize;
            kept.metadataAddress = address;
            kept.flags = flags;
            kept.unitCount = static_cast<std::uint32_t>(take);
            kept.attributeType = static_cast<std::uint16_t>(attr.type);
            kept.attributeId = attr.id;
            index.runs_.push_back(kept);
            index.longestRun_ = std::max(index.longestRun_, take);
            done += take;
        }
    }

    void addName(const TSK_FS_FILE* file, const char* parent) {
        const TSK_FS_NAME* name = file->name;
        if (name == nullptr) return;
        const std::string leaf = name->name;
        if (leaf == "." || leaf == "..") return;
        const bool deleted = (name->flags & TSK_FS_NAME_FLAG_UNALLOC) != 0;
        index.names_[name->meta_addr].push_back({"/" + std::string(parent) + leaf, deleted});
    }
};

namespace {

TSK_WALK_RET_ENUM visit(TSK_FS_FILE* file, const char* path, void* state) {
    auto& walk = *static_cast<IndexWalk*>(state);
    walk.addName(file, path);
    const std::string leaf = file->name != nullptr ? file->name->name : "";
    if (leaf != "." && leaf != "..") walk.addRuns(file);
    return TSK_WALK_CONT;
}

}  // namespace

RunIndex RunIndex::build(TSK_FS_INFO* fs) {
    RunIndex index;
    IndexWalk walk{index, {}};
    // Deleted names are walked; orphans (deleted files no name is left of) are
    // not hunted: the hunt reads every inode whole, and a damaged one sizes
    // what the library allocates for it (a symbolic link's target of
    // gigabytes), so one bad inode would have it take the memory.
    const auto flags = static_cast<TSK_FS_DIR_WALK_FLAG_ENUM>(
        TSK_FS_DIR_WALK_FLAG_RECURSE | TSK_FS_DIR_WALK_FLAG_ALLOC | TSK_FS_DIR_WALK_FLAG_UNALLOC |
        TSK_FS_DIR_WALK_FLAG_NOORPHAN);
    // A walk cut short by an unreadable folder keeps what it found.
    if (tsk_fs_dir_walk(fs, fs->root_inum, flags, visit, &walk) != 0) tsk_error_reset();
    // The root names itself, and ext's journal lies in no folder.
    for (const TSK_INUM_T address : {fs->root_inum, fs->journ_inum}) {
        if (address == 0) continue;
        if (TSK_FS_FILE* file = tsk_fs_file_open_meta(fs, nullptr, address)) {
            walk.addRuns(file);
            tsk_fs_file_close(file);
        } else {
            tsk_error_reset();
        }
    }
    if (index.names_.find(fs->root_inum) == index.names_.end())
        index.names_[fs->root_inum].push_back({"/", false});
    std::sort(index.runs_.begin(), index.runs_.end(),
              [](const IndexedRun& a, const IndexedRun& b) { return a.firstUnit < b.firstUnit; });
    index.runs_.shrink_to_fit();
    return index;
}

std::vector<IndexedRun> RunIndex::runsAt(std::uint64_t unit) const {
    std::vector<IndexedRun> found;
    // Runs starting after the unit cannot hold it; of those before, only the
    // ones within the longest run's length can.
    auto it =
        std::upper_bound(runs_.begin(), runs_.end(), unit,
                         [](std::uint64_t u, const IndexedRun& r) { return u < r.firstUnit; });
    while (it != runs_.begin()) {
        --it;
        if (unit - it->firstUnit >= longestRun_) break;
        if (unit < it->firstUnit + it->unitCount) found.push_back(*it);
    }
    std::stable_sort(found.begin(), found.end(), [](const IndexedRun& a, const IndexedRun& b) {
        return (a.flags & kRunDeleted) < (b.flags & kRunDeleted);
    });
    return found;
}

std::vector<FileName> RunIndex::namesOf(std::uint64_t metadataAddress) const {
    const auto it = names_.find(metadataAddress);
    return it == names_.end() ? std::vector<FileName>{} : it->second;
}
