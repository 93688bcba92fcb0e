#include "platform/access_hint.h"

#include <grp.h>
#include <sys/stat.h>

#include <vector>

std::string accessHint(std::string_view groupName, bool groupMayRead) {
    std::string hint = "run it with sudo";
    // Joining root's group is no advice; the group root alone stands for root.
    if (groupMayRead && !groupName.empty() && groupName != "root") {
        const std::string group(groupName);
        hint += ", or as a member of the group '" + group + "' (sudo usermod -aG " + group +
                " \"$USER\", then log in again)";
    }
    return hint;
}

std::string accessHintFor(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return accessHint({}, false);
    struct group entry {};
    struct group* found = nullptr;
    std::vector<char> buffer(16384);
    const bool named =
        ::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found;
    return accessHint(named ? found->gr_name : "", (st.st_mode & S_IRGRP) != 0);
}
