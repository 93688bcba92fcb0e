#pragma once

#include <string>
#include <string_view>

// Who asks to open a disk or image that refused them.
enum class Asker { User, Root };

// What to tell one who may not open a disk or image. A user: sudo, and the
// group whose members may read it when its mode lets that group read. Root:
// that the device refuses even root, so something above the file's mode (a
// container's device rules, a security policy) stands in the way; never sudo.
std::string accessHint(std::string_view groupName, bool groupMayRead, Asker asker = Asker::User);

// The hint for the node at path, from its owning group and mode, for asker;
// without one, for this process's effective user.
std::string accessHintFor(const std::string& path, Asker asker);
std::string accessHintFor(const std::string& path);
