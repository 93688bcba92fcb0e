#pragma once

#include <memory>
#include <string>

#include "platform/media/medium.h"

// One opener per image library, behind openContainer (open_container.h);
// each returns null with whyNot set when the library cannot read path.
std::unique_ptr<Medium> openEwfMedium(const std::string& path, std::string& whyNot);
std::unique_ptr<Medium> openQcowMedium(const std::string& path, std::string& whyNot);
std::unique_ptr<Medium> openVmdkMedium(const std::string& path, std::string& whyNot);
std::unique_ptr<Medium> openVhdiMedium(const std::string& path, std::string& whyNot);

// The file a child image names as its parent or backing file: an absolute
// name as it is, a relative one beside the child (the folder of childPath).
std::string siblingPath(const std::string& childPath, const std::string& recordedName);
