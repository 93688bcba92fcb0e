#pragma once

#include <functional>
#include <string>

#include "platform/result/result.h"
#include "platform/udisks/unique_fd.h"

enum class UdisksRefusal;

// Another way to a read-only descriptor of a block device, asked only when
// the node itself may not be opened (EACCES, EPERM) and is a block device's:
// the descriptor, or the refusal and why (udisks_open.h).
using PrivilegedOpen = std::function<Result<UniqueFd, UdisksRefusal>(const std::string& path)>;
