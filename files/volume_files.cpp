#include "files/volume_files.h"

#include "files/plausible_size.h"

#include <algorithm>
#include <cctype>

namespace {

// TSK's last error as one line, and the error cleared.
std::string tskReason(const std::string& what) {
    const char* said = tsk_error_get();
    std::string reason = what;
    if (said != nullptr && *said != '\0') reason += ": " + std::string(said);
    tsk_error_reset();
    // TSK ends some of its messages with a line break.
    while (!reason.empty() && std::isspace(static_cast<unsigned char>(reason.back())))
        reason.pop_back();
    return reason;
}

// Why a path cannot be answered when the folders on the way to it, or its
// own inode or MFT record, lie in sectors that cannot be read.
std::string unreadableMetadata(const std::string& path) {
    return "the folders or the record leading to " + path +
           " lie in sectors that cannot be read, so what it is and where it lies are unknown";
}

EntryType entryTypeOfName(TSK_FS_NAME_TYPE_ENUM nameType) {
    switch (nameType) {
        case TSK_FS_NAME_TYPE_REG:
            return EntryType::File;
        case TSK_FS_NAME_TYPE_DIR:
            return EntryType::Directory;
        case TSK_FS_NAME_TYPE_LNK:
            return EntryType::Link;
        default:
            return EntryType::Other;
    }
}

EntryType entryTypeOf(const TSK_FS_FILE* file) {
    if (file->meta != nullptr) {
        switch (file->meta->type) {
            case TSK_FS_META_TYPE_REG:
                return EntryType::File;
            case TSK_FS_META_TYPE_DIR:
                return EntryType::Directory;
            case TSK_FS_META_TYPE_LNK:
                return EntryType::Link;
            default:
                break;
        }
    }
    return entryTypeOfName(file->name != nullptr ? file->name->type : TSK_FS_NAME_TYPE_UNDEF);
}

bool isVirtual(const TSK_FS_FILE* file) {
    return file->meta != nullptr && (file->meta->type == TSK_FS_META_TYPE_VIRT ||
                                     file->meta->type == TSK_FS_META_TYPE_VIRT_DIR);
}

// The name of one of an NTFS file's streams: "$DATA", "$DATA:name".
std::string streamName(const TSK_FS_ATTR* attr, bool ntfs) {
    if (!ntfs || attr == nullptr) return "";
    std::string type;
    switch (attr->type) {
        case TSK_FS_ATTR_TYPE_NTFS_DATA:
            type = "$DATA";
            break;
        case TSK_FS_ATTR_TYPE_NTFS_IDXROOT:
            type = "$INDEX_ROOT";
            break;
        case TSK_FS_ATTR_TYPE_NTFS_IDXALLOC:
            type = "$INDEX_ALLOCATION";
            break;
        case TSK_FS_ATTR_TYPE_NTFS_BITMAP:
            type = "$BITMAP";
            break;
        case TSK_FS_ATTR_TYPE_NTFS_ATTRLIST:
            type = "$ATTRIBUTE_LIST";
            break;
        case TSK_FS_ATTR_TYPE_NTFS_LOG:
            type = "$LOGGED_UTILITY_STREAM";
            break;
        default:
            type = "attribute " + std::to_string(attr->type);
            break;
    }
    const std::string name = attr->name != nullptr ? attr->name : "";
    return name.empty() || name == "$Data" ? type : type + ":" + name;
}

// Whether a file's name is its stream's own: the unnamed $DATA, or a named one.
bool isDataStream(TSK_FS_FILE* file, const TSK_FS_ATTR* attr) {
    return attr->type == file->fs_info->get_default_attr_type(file);
}

TSK_WALK_RET_ENUM keepFlags(const TSK_FS_BLOCK* block, void* flags) {
    *static_cast<TSK_FS_BLOCK_FLAG_ENUM*>(flags) = block->flags;
    return TSK_WALK_STOP;
}

// Whether the file system has the unit in use, from its own bitmap or FAT,
// as a walk over that one unit tells without reading it.
std::optional<bool> unitAllocated(TSK_FS_INFO* fs, std::uint64_t unit) {
    auto flags = static_cast<TSK_FS_BLOCK_FLAG_ENUM>(0);
    const auto walk = static_cast<TSK_FS_BLOCK_WALK_FLAG_ENUM>(
        TSK_FS_BLOCK_WALK_FLAG_ALLOC | TSK_FS_BLOCK_WALK_FLAG_UNALLOC |
        TSK_FS_BLOCK_WALK_FLAG_META | TSK_FS_BLOCK_WALK_FLAG_CONT | TSK_FS_BLOCK_WALK_FLAG_AONLY);
    if (tsk_fs_block_walk(fs, unit, unit, walk, keepFlags, &flags) != 0) {
        tsk_error_reset();
        return std::nullopt;
    }
    if ((flags & (TSK_FS_BLOCK_FLAG_ALLOC | TSK_FS_BLOCK_FLAG_UNALLOC)) == 0) return std::nullopt;
    return (flags & TSK_FS_BLOCK_FLAG_ALLOC) != 0;
}

}  // namespace

Result<std::unique_ptr<VolumeFiles>> VolumeFiles::open(const TskDriveImage& image,
                                                       const PartitionPlace& partition) {
    const TSK_OFF_T offset = static_cast<TSK_OFF_T>(partition.start * image.source().sectorSize());
    TSK_FS_INFO* fs = tsk_fs_open_img(image.info(), offset, TSK_FS_TYPE_DETECT);
    if (fs == nullptr) return Failure{tskReason("no file system can be read there")};
    // What the drive holds of the partition, whatever its table claims.
    const std::uint64_t sectorCount = image.source().sectorCount();
    const std::uint64_t held =
        partition.start >= sectorCount
            ? 0
            : std::min<std::uint64_t>(partition.sectors, sectorCount - partition.start);
    if (!plausibleFileCount(*fs, held * image.source().sectorSize())) {
        const auto count = static_cast<unsigned long long>(fs->inum_count);
        tsk_fs_close(fs);
        return Failure{"its file system claims " + std::to_string(count) +
                       " files, more than its partition can hold: it is damaged"};
    }
    return std::unique_ptr<VolumeFiles>(new VolumeFiles(image, fs));
}

VolumeFiles::~VolumeFiles() {
    tsk_fs_close(fs_);
}

std::string VolumeFiles::fileSystemName() const {
    return tsk_fs_type_toname(fs_->ftype);
}

std::uint64_t VolumeFiles::driveSectorOf(std::uint64_t unit) const {
    return (static_cast<std::uint64_t>(fs_->offset) + unit * fs_->block_size) /
           image_.source().sectorSize();
}

SectorFile VolumeFiles::sectorFile(const IndexedRun& run, std::uint64_t unit,
                                   std::uint64_t byteInUnit) const {
    SectorFile file;
    file.metadataAddress = run.metadataAddress;
    file.names = index_->namesOf(run.metadataAddress);
    file.attributeType = run.attributeType;
    file.attributeId = run.attributeId;
    file.byteInFile = (run.unitInFile + (unit - run.firstUnit)) * fs_->block_size + byteInUnit;
    file.deleted = (run.flags & kRunDeleted) != 0;
    file.directory = (run.flags & kRunDirectory) != 0;
    if (TSK_FS_TYPE_ISNTFS(fs_->ftype)) {
        if (TSK_FS_FILE* opened = tsk_fs_file_open_meta(fs_, nullptr, run.metadataAddress)) {
            file.stream = streamName(tsk_fs_file_attr_get_id(opened, run.attributeId), true);
            tsk_fs_file_close(opened);
        }
        tsk_error_reset();
    }
    return file;
}

bool VolumeFiles::describe(std::uint64_t lba, SectorOwner& owner, const IndexWatch& watch) {
    owner.fileSystem = fileSystemName();
    const std::uint64_t byte =
        lba * image_.source().sectorSize() - static_cast<std::uint64_t>(fs_->offset);
    const std::uint64_t unit = byte / fs_->block_size;
    if (unit > fs_->last_block) {
        owner.place = SectorPlace::VolumeSlack;
        return true;
    }
    owner.place = SectorPlace::InFileSystem;
    if (!index_ && RunIndex::fits(*fs_)) {
        index_ = RunIndex::build(fs_, watch);
        if (!index_) return false;
        releaseWalkMaps();
    }

    owner.allocated = unitAllocated(fs_, unit);
    if (index_) {
        for (const IndexedRun& run : index_->runsAt(unit))
            owner.files.push_back(sectorFile(run, unit, byte % fs_->block_size));
        if (index_->foldersCut() != 0)
            owner.problem = std::to_string(index_->foldersCut()) +
                            " folders claim more bytes than the volume holds and were not read, "
                            "so the files in them are named nowhere";
    } else {
        owner.problem =
            "its file system numbers more units or files than the index can hold, "
            "so no file is named";
    }
    owner.role = roles_.roleOf(unit, owner.files);

    // TSK counts FAT's units in sectors; its data area counts clusters from 2.
    if (const auto& fat = roles_.fat()) {
        if (unit >= fat->firstDataSector && fat->sectorsPerCluster != 0) {
            owner.unitName = "cluster";
            owner.unit = 2 + (unit - fat->firstDataSector) / fat->sectorsPerCluster;
        } else {
            owner.unitName = "sector";
            owner.unit = unit;
        }
        return true;
    }
    // TSK calls ext's blocks fragments, after the old file systems.
    std::string name = TSK_FS_TYPE_ISEXT(fs_->ftype) ? "block"
                       : fs_->duname != nullptr      ? fs_->duname
                                                     : "unit";
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    owner.unitName = name;
    owner.unit = unit;
    return true;
}

void VolumeFiles::releaseWalkMaps() {
    // TSK keeps the map of every NTFS record's parent it made for the walk
    // as long as the file system is open, a map as large as the index's
    // names: opened afresh, the file system holds its own records only.
    if (!TSK_FS_TYPE_ISNTFS(fs_->ftype)) return;
    TSK_FS_INFO* fresh = tsk_fs_open_img(image_.info(), fs_->offset, fs_->ftype);
    if (fresh == nullptr) {
        tsk_error_reset();
        return;
    }
    tsk_fs_close(fs_);
    fs_ = fresh;
    wholeVolumeMapsRead_ = false;
}

void VolumeFiles::readWholeVolumeMaps() const {
    // TSK's first NTFS folder opened reads every MFT record for the parents
    // they name: done before an answer counts its failed reads, an unreadable
    // record elsewhere fails no answer but its own.
    if (wholeVolumeMapsRead_ || !TSK_FS_TYPE_ISNTFS(fs_->ftype)) return;
    wholeVolumeMapsRead_ = true;
    if (TSK_FS_DIR* root = tsk_fs_dir_open_meta(fs_, fs_->root_inum)) tsk_fs_dir_close(root);
    tsk_error_reset();
}

Result<FileRuns> VolumeFiles::runsOf(const std::string& path) const {
    readWholeVolumeMaps();
    const std::uint64_t failedBefore = image_.failedReads();
    TSK_FS_FILE* file = tsk_fs_file_open(fs_, nullptr, path.c_str());
    // What TSK makes of a folder or an inode it could not read is no answer.
    if (image_.failedReads() != failedBefore) {
        if (file != nullptr) tsk_fs_file_close(file);
        tsk_error_reset();
        return Failure{unreadableMetadata(path)};
    }
    if (file == nullptr || file->meta == nullptr) {
        if (file != nullptr) tsk_fs_file_close(file);
        return Failure{tskReason("no file " + path)};
    }
    if (file->name != nullptr && (file->name->flags & TSK_FS_NAME_FLAG_UNALLOC) != 0) {
        // The path names a deleted entry, whose metadata may be another
        // file's by now: it is answered as that entry.
        DirectoryEntry entry;
        entry.name = file->name->name != nullptr ? file->name->name : "";
        entry.metadataAddress = file->name->meta_addr;
        entry.metadataSequence = file->name->meta_seq;
        entry.type = entryTypeOf(file);
        entry.deleted = true;
        tsk_fs_file_close(file);
        return runsOfEntry(path, entry);
    }
    return runsOfOpened(file, path);
}

Result<FileRuns> VolumeFiles::runsOfOpened(TSK_FS_FILE* file, const std::string& path) const {
    const TSK_FS_META& meta = *file->meta;
    FileRuns runs;
    runs.path = path;
    runs.metadataAddress = meta.addr;
    runs.type = entryTypeOf(file);
    runs.size = static_cast<std::uint64_t>(meta.size);
    runs.times = {meta.mtime, meta.atime, meta.ctime, meta.crtime};
    runs.allocated = (meta.flags & TSK_FS_META_FLAG_ALLOC) != 0;
    const std::uint64_t sectorSize = image_.source().sectorSize();
    if (!plausibleSize(*fs_, meta)) {
        // The size is said from the copy: closing the file frees its metadata.
        tsk_fs_file_close(file);
        return Failure{"the size " + std::to_string(runs.size) + " of " + path +
                       " is more than its file system can hold: its inode is damaged"};
    }
    const int count = tsk_fs_file_attr_getsize(file);
    for (int i = 0; i < count; ++i) {
        const TSK_FS_ATTR* attr = tsk_fs_file_attr_get_idx(file, i);
        if (attr == nullptr || !isDataStream(file, attr)) continue;
        FileStream stream;
        stream.name = attr->name != nullptr && TSK_FS_TYPE_ISNTFS(fs_->ftype) ? attr->name : "";
        if (stream.name == "$Data") stream.name.clear();
        stream.size = static_cast<std::uint64_t>(attr->size);
        stream.resident = (attr->flags & TSK_FS_ATTR_NONRES) == 0;
        if (!stream.resident) {
            for (const TSK_FS_ATTR_RUN* run = attr->nrd.run; run != nullptr; run = run->next) {
                FileRun kept;
                kept.byteInFile = run->offset * fs_->block_size;
                kept.bytes = run->len * fs_->block_size;
                if ((run->flags & (TSK_FS_ATTR_RUN_FLAG_SPARSE | TSK_FS_ATTR_RUN_FLAG_FILLER)) !=
                    0) {
                    kept.kind = RunKind::Sparse;
                } else {
                    kept.firstSector = driveSectorOf(run->addr);
                    kept.sectors = (run->len * fs_->block_size + sectorSize - 1) / sectorSize;
                }
                stream.runs.push_back(kept);
            }
        }
        runs.streams.push_back(std::move(stream));
    }
    tsk_fs_file_close(file);
    tsk_error_reset();
    runs.unreadable = image_.unreadable();
    return runs;
}

Result<DirectoryListing> VolumeFiles::listDirectory(const std::string& path,
                                                    bool withDeleted) const {
    // The path is resolved here rather than by tsk_fs_dir_open, which loses
    // the name it allocates when the path cannot be followed.
    TSK_INUM_T address = 0;
    readWholeVolumeMaps();
    const std::uint64_t failedBefore = image_.failedReads();
    const bool found = tsk_fs_path2inum(fs_, path.c_str(), &address, nullptr) == 0;
    if (image_.failedReads() != failedBefore) {
        tsk_error_reset();
        return Failure{unreadableMetadata(path)};
    }
    if (!found) return Failure{tskReason("no folder " + path)};
    // A folder's size is checked before the library lays its runs out.
    TSK_FS_FILE* folder = tsk_fs_file_open_meta(fs_, nullptr, address);
    if (image_.failedReads() != failedBefore) {
        if (folder != nullptr) tsk_fs_file_close(folder);
        tsk_error_reset();
        return Failure{unreadableMetadata(path)};
    }
    if (folder == nullptr || folder->meta == nullptr) {
        if (folder != nullptr) tsk_fs_file_close(folder);
        return Failure{tskReason("no folder " + path)};
    }
    const bool plausible = plausibleSize(*fs_, *folder->meta);
    const auto claimed = folder->meta->size;
    tsk_fs_file_close(folder);
    if (!plausible) {
        return Failure{"the size " + std::to_string(claimed) + " of the folder " + path +
                       " is more than its file system can hold: its inode is damaged"};
    }
    TSK_FS_DIR* dir = tsk_fs_dir_open_meta(fs_, address);
    if (dir == nullptr) return Failure{tskReason("no folder " + path)};
    DirectoryListing listing;
    listing.path = path;
    const std::size_t count = tsk_fs_dir_getsize(dir);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t failedBefore = image_.failedReads();
        TSK_FS_FILE* file = tsk_fs_dir_get(dir, i);
        // An entry whose record cannot be read keeps its name; what the
        // record holds (its type beyond the name's, size, time) is unknown.
        const bool recordRead = file != nullptr && image_.failedReads() == failedBefore;
        const TSK_FS_NAME* fsName = file != nullptr ? file->name : tsk_fs_dir_get_name(dir, i);
        tsk_error_reset();
        const std::string name = fsName != nullptr && fsName->name != nullptr ? fsName->name : "";
        const bool deleted = fsName != nullptr && (fsName->flags & TSK_FS_NAME_FLAG_UNALLOC) != 0;
        if (name != "." && name != ".." && !name.empty() && !(recordRead && isVirtual(file)) &&
            (withDeleted || !deleted)) {
            DirectoryEntry entry;
            entry.name = name;
            entry.metadataAddress = fsName->meta_addr;
            entry.metadataSequence = fsName->meta_seq;
            entry.type = recordRead ? entryTypeOf(file) : entryTypeOfName(fsName->type);
            if (recordRead && file->meta != nullptr) {
                entry.size = static_cast<std::uint64_t>(file->meta->size);
                entry.modified = file->meta->mtime;
            }
            entry.deleted = deleted;
            listing.entries.push_back(std::move(entry));
        }
        if (file != nullptr) tsk_fs_file_close(file);
    }
    tsk_fs_dir_close(dir);
    tsk_error_reset();
    listing.unreadable = image_.unreadable();
    return listing;
}
