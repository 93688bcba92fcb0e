#include "platform/media/companion_file.h"

#include <sys/stat.h>

std::string kindOfNonRegularFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(st.st_mode)) return "a character device";
    if (S_ISBLK(st.st_mode)) return "a block device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a regular file";
}

std::string whyNotACompanion(const std::string& role, const std::string& path) {
    const std::string kind = kindOfNonRegularFile(path);
    if (kind.empty()) return {};
    return "its " + role + " " + path + " is " + kind + ", not a regular file";
}
