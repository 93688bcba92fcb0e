#include "files/run_index.h"

#include "files/plausible_size.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

// The walk's state: the index it fills and the files whose runs it has, a
// bit for each of the first metadata addresses (ext's inodes, NTFS's MFT
// entries lie there), a set for any beyond (FAT numbers its entries by their
// place on the disk).
struct IndexWalk {
    RunIndex& index;
    const IndexWatch& watch;
    std::vector<bool> seen;
    std::unordered_set<std::uint64_t> seenBeyond;
    std::uint64_t filesSeen = 0;
    bool stopped = false;
    std::uint64_t volumeBytes = 0;
    std::string path{};                // of the folder being walked: "" at the root, "a/b/" below
    std::vector<TSK_INUM_T> inside{};  // the folders the walk is inside, outermost first
    std::uint64_t foldersCut = 0;      // not opened: each claimed more than the volume holds

    // Counts a file met; false once the walk is to stop.
    bool carryOn() {
        ++filesSeen;
        // Told at the first file, then in steps, so a watcher costs the walk little.
        if (watch.progress && (filesSeen == 1 || filesSeen % 256 == 0)) watch.progress(filesSeen);
        if (watch.stop.stop_requested()) stopped = true;
        return !stopped;
    }

    bool firstVisit(std::uint64_t address) {
        if (address >= seen.size()) return seenBeyond.insert(address).second;
        if (seen[address]) return false;
        seen[address] = true;
        return true;
    }

    void addRuns(TSK_FS_FILE* file) {
        const TSK_FS_META* meta = file->meta;
        if (meta == nullptr || !firstVisit(meta->addr)) return;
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
                addRun(*attr, *run, meta->addr, flags);
            }
        }
    }

    // A run longer than the run's count holds is kept as several; one lying
    // past what the index numbers (a damaged file's) is left out.
    void addRun(const TSK_FS_ATTR& attr, const TSK_FS_ATTR_RUN& run, std::uint64_t address,
                std::uint8_t flags) {
        constexpr std::uint64_t mostUnit = (std::uint64_t{1} << kIndexedUnitBits) - 1;
        for (std::uint64_t done = 0; done < run.len;) {
            const std::uint64_t take = std::min(run.len - done, kMostRunUnits);
            const std::uint64_t first = run.addr + done;
            const std::uint64_t inFile = run.offset + done;
            if (first > mostUnit || inFile > kMostUnitInFile) return;
            IndexedRun kept;
            kept.firstUnit = first;
            kept.unitInFile = inFile;
            kept.metadataAddress = address;
            kept.flags = flags;
            kept.unitCount = take;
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
        const std::string_view leaf = name->name != nullptr ? name->name : "";
        if (leaf == "." || leaf == "..") return;
        const bool deleted = (name->flags & TSK_FS_NAME_FLAG_UNALLOC) != 0;
        const bool folder = TSK_FS_IS_DIR_NAME(name->type) ||
                            (file->meta != nullptr && TSK_FS_IS_DIR_META(file->meta->type));
        index.names_.add(parent, leaf, name->meta_addr, deleted, folder);
    }
};

namespace {

// TSK's own limits on a walk's depth and on the path it says.
constexpr std::size_t kMostDepth = 128;
constexpr std::size_t kMostPathBytes = 4096;

TSK_WALK_RET_ENUM visit(TSK_FS_FILE* file, const char* path, void* state);

// The flags of one folder's walk: the walk goes into each folder itself.
constexpr auto kFolderWalk = static_cast<TSK_FS_DIR_WALK_FLAG_ENUM>(
    TSK_FS_DIR_WALK_FLAG_ALLOC | TSK_FS_DIR_WALK_FLAG_UNALLOC | TSK_FS_DIR_WALK_FLAG_NOORPHAN);

// Whether the walk goes into the folder the entry names, as TSK's own
// recursion would: a folder's allocated name, or a deleted name of a
// deleted folder; not the orphans' folder, nor one the walk is inside.
bool entersFolder(const IndexWalk& walk, const TSK_FS_FILE& file) {
    const TSK_FS_NAME* name = file.name;
    const TSK_FS_META* meta = file.meta;
    if (name == nullptr || meta == nullptr || name->name == nullptr) return false;
    if (!TSK_FS_IS_DIR_NAME(name->type) && name->type != TSK_FS_NAME_TYPE_UNDEF) return false;
    if (!TSK_FS_IS_DIR_META(meta->type) || TSK_FS_ISDOT(name->name)) return false;
    const bool allocated = (name->flags & TSK_FS_NAME_FLAG_ALLOC) != 0;
    const bool bothDeleted = (name->flags & TSK_FS_NAME_FLAG_UNALLOC) != 0 &&
                             (meta->flags & TSK_FS_META_FLAG_UNALLOC) != 0;
    if (!allocated && !bothDeleted) return false;
    if (name->meta_addr == TSK_FS_ORPHANDIR_INUM(file.fs_info)) return false;
    return std::find(walk.inside.begin(), walk.inside.end(), name->meta_addr) == walk.inside.end();
}

// Walks one folder's entries, and each folder among them in turn, depth
// first. A folder claiming more bytes than its volume holds is not opened:
// the library would lay out its runs one by one, for minutes.
void walkFolder(IndexWalk& walk, TSK_FS_INFO* fs, TSK_INUM_T address, std::uint64_t claimed) {
    if (claimed > walk.volumeBytes) {
        ++walk.foldersCut;
        return;
    }
    walk.inside.push_back(address);
    // A folder that cannot be read keeps what was found before it.
    if (tsk_fs_dir_walk(fs, address, kFolderWalk, visit, &walk) != 0) tsk_error_reset();
    walk.inside.pop_back();
}

TSK_WALK_RET_ENUM visit(TSK_FS_FILE* file, const char*, void* state) {
    auto& walk = *static_cast<IndexWalk*>(state);
    if (!walk.carryOn()) return TSK_WALK_STOP;
    walk.addName(file, walk.path.c_str());
    const std::string leaf = file->name != nullptr ? file->name->name : "";
    if (leaf == "." || leaf == "..") return TSK_WALK_CONT;
    walk.addRuns(file);
    if (!entersFolder(walk, *file)) return TSK_WALK_CONT;
    if (walk.inside.size() >= kMostDepth || walk.path.size() + leaf.size() >= kMostPathBytes)
        return TSK_WALK_CONT;
    const std::size_t pathBefore = walk.path.size();
    walk.path.append(leaf).push_back('/');
    walkFolder(walk, file->fs_info, file->name->meta_addr,
               static_cast<std::uint64_t>(std::max<TSK_OFF_T>(file->meta->size, 0)));
    walk.path.resize(pathBefore);
    return walk.stopped ? TSK_WALK_STOP : TSK_WALK_CONT;
}

}  // namespace

bool RunIndex::fits(const TSK_FS_INFO& fs) {
    constexpr std::uint64_t numbered = std::uint64_t{1} << kIndexedUnitBits;
    return fs.last_block < numbered && fs.last_inum < numbered;
}

std::optional<RunIndex> RunIndex::build(TSK_FS_INFO* fs, const IndexWatch& watch) {
    RunIndex index;
    constexpr std::uint64_t mostBits = std::uint64_t{1} << 24;
    IndexWalk walk{
        index, watch, std::vector<bool>(std::min<std::uint64_t>(fs->last_inum + 1, mostBits)), {}};
    // Deleted names are walked; orphans (deleted files no name is left of) are
    // not hunted: the hunt reads every inode whole, and a damaged one sizes
    // what the library allocates for it (a symbolic link's target of
    // gigabytes), so one bad inode would have it take the memory.
    walk.volumeBytes = static_cast<std::uint64_t>(fs->block_count) * fs->block_size;
    std::uint64_t rootClaims = 0;
    if (TSK_FS_FILE* root = tsk_fs_file_open_meta(fs, nullptr, fs->root_inum)) {
        if (root->meta != nullptr)
            rootClaims = static_cast<std::uint64_t>(std::max<TSK_OFF_T>(root->meta->size, 0));
        tsk_fs_file_close(root);
    }
    tsk_error_reset();
    walkFolder(walk, fs, fs->root_inum, rootClaims);
    if (walk.stopped) return std::nullopt;
    index.foldersCut_ = walk.foldersCut;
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
    if (watch.progress) watch.progress(walk.filesSeen);
    index.names_.finish();
    index.root_ = fs->root_inum;
    std::sort(index.runs_.begin(), index.runs_.end(),
              [](const IndexedRun& a, const IndexedRun& b) { return a.firstUnit < b.firstUnit; });
    return index;
}

std::size_t RunIndex::heldBytes() const {
    return runs_.size() * sizeof(IndexedRun) + names_.heldBytes();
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
    if (metadataAddress == root_ && !names_.names(metadataAddress)) return {FileName{"/", false}};
    return names_.namesOf(metadataAddress);
}
