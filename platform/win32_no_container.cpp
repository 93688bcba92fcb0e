// The Windows build without the image libraries: a container is refused.
#include "platform/win32_container.h"

OpenedMedium openWin32Container(ImageFormat format, const std::string& /*path*/) {
    return Failure{"a " + std::string(imageFormatName(format)) +
                   " image container, which this Windows build cannot read: give it a raw "
                   "disk image or a drive"};
}
