/*
 * Sorts a path by its stat mode and turns the answer into a refusal for anything that exists but
 * is not a regular file.
 */
#include "platform/media/companion_file.h"

#include <sys/stat.h>

std::string kindOfNonRegularMode(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
#ifdef S_ISSOCK  // Windows has no sockets in its file system
    if (S_ISSOCK(mode)) return "a socket";
#endif
    return "not a regular file";
}

std::string kindOfNonRegularFile(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a FIFO counts as a FIFO. A stat that fails for
    // whatever reason gives "", which companionAllowed lets through.
    if (::stat(path.c_str(), &st) != 0) return {};
    return kindOfNonRegularMode(st.st_mode);
}

Result<void> companionAllowed(const std::string& role, const std::string& path) {
    const std::string kind = kindOfNonRegularFile(path);
    if (kind.empty()) return {};
    return Failure{"its " + role + " " + path + " is " + kind + ", not a regular file"};
}
