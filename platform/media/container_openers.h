#pragma once

#include <memory>
#include <string>

#include "platform/media/medium.h"
#include "platform/result/result.h"

// An opened container, or why not in one line; a library gives no errno.
using OpenedMedium = Result<std::unique_ptr<Medium>>;

// One opener per image library, behind openContainer (open_container.h);
// each is refused, saying why, when the library cannot read path.
OpenedMedium openEwfMedium(const std::string& path);
OpenedMedium openQcowMedium(const std::string& path);
OpenedMedium openVmdkMedium(const std::string& path);
OpenedMedium openVhdiMedium(const std::string& path);

// The file a child image names as its parent or backing file: an absolute
// name as it is, a relative one beside the child (the folder of childPath).
std::string siblingPath(const std::string& childPath, const std::string& recordedName);
