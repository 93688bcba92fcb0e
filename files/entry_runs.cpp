// The runs of a folder's entry by its own metadata address, as TSK's
// tsk_fs_file_open_meta opens it: a deleted name no longer resolves by path,
// and a hard link's name may resolve to any of its inode's names.
#include "files/volume_files.h"

namespace {

// TSK's last error after what, on one line, the error cleared.
std::string openFailure(const std::string& what) {
    std::string reason = what;
    const char* said = tsk_error_get();
    if (said != nullptr && *said != '\0') reason += ": " + std::string(said);
    tsk_error_reset();
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    return reason;
}

// Whether the metadata a deleted name points at is another file's now: in
// use again, or of another sequence than the name recorded (NTFS; TSK's own
// listing drops such metadata for the same reason).
bool takenSince(const TSK_FS_META& meta, const DirectoryEntry& entry) {
    if (!entry.deleted) return false;
    return (meta.flags & TSK_FS_META_FLAG_ALLOC) != 0 || meta.seq != entry.metadataSequence;
}

}  // namespace

Result<FileRuns> VolumeFiles::runsOfEntry(const std::string& path,
                                          const DirectoryEntry& entry) const {
    TSK_FS_FILE* file = tsk_fs_file_open_meta(fs_, nullptr, entry.metadataAddress);
    if (file == nullptr || file->meta == nullptr) {
        if (file != nullptr) tsk_fs_file_close(file);
        return Failure{
            openFailure("no metadata " + std::to_string(entry.metadataAddress) + " for " + path)};
    }
    if (takenSince(*file->meta, entry)) {
        tsk_fs_file_close(file);
        tsk_error_reset();
        FileRuns runs;
        runs.path = path;
        runs.metadataAddress = entry.metadataAddress;
        runs.type = entry.type;
        runs.allocated = false;
        runs.metadataReused = true;
        runs.unreadable = image_.unreadable();
        return runs;
    }
    return runsOfOpened(file, path);
}
