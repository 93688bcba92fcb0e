#pragma once

#include <string>

#include "platform/media/container_openers.h"
#include "platform/media/image_format.h"

// The disk inside the image container at path (UTF-8), read through its
// library when this Windows build has the image libraries; refused in one
// line when it has not, or when the library cannot read it.
[[nodiscard]] OpenedMedium openWin32Container(ImageFormat format, const std::string& path);
