#pragma once

#include <string>
#include <string_view>

// What to tell a user who may not open a disk or image: sudo, and the group
// whose members may read it when its mode lets that group read.
std::string accessHint(std::string_view groupName, bool groupMayRead);

// The hint for the node at path, from its owning group and mode.
std::string accessHintFor(const std::string& path);
