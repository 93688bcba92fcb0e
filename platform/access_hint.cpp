/*
 * Builds the advice for someone refused a disk or image. The path overloads look up the node's
 * owning group and mode and pass them to accessHint, which words the sentence; a lookup that fails
 * gives plainer advice, not an error.
 */
#include "platform/access_hint.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

std::string accessHint(std::string_view groupName, bool groupMayRead, Asker asker) {
    if (asker == Asker::Root) {
        return "the device refuses even root: a container's device rules or a security policy "
               "(SELinux, AppArmor) keep it from this program; read it where the device is let "
               "in, on the host or in a container given the device";
    }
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
    return accessHintFor(path, ::geteuid() == 0 ? Asker::Root : Asker::User);
}

std::string accessHintFor(const std::string& path, Asker asker) {
    struct stat st {};
    // With no group known, a user is told only about sudo; root's text needs no group.
    if (::stat(path.c_str(), &st) != 0) return accessHint({}, false, asker);
    struct group entry {};
    struct group* found = nullptr;
    std::vector<char> buffer(16384);
    // A gid without an entry also returns 0, but leaves found null. The name lies inside buffer,
    // which must outlive its use below.
    const bool named =
        ::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found;
    return accessHint(named ? found->gr_name : "", (st.st_mode & S_IRGRP) != 0, asker);
}
