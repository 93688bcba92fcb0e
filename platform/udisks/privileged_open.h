#pragma once

#include <functional>
#include <string>

// Another way to a read-only descriptor of a block device, asked only when
// the node itself may not be opened (EACCES, EPERM) and is a block device's:
// the descriptor, or -1 with whyNot saying why it was refused.
using PrivilegedOpen = std::function<int(const std::string& path, std::string& whyNot)>;
