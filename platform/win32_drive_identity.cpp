// Which disk a path is, on Windows: the model and serial number the disk
// reports to IOCTL_STORAGE_QUERY_PROPERTY. Empty for an image file.
#include <windows.h>
#include <winioctl.h>

#include <array>
#include <string>

#include "platform/drive_identity.h"
#include "platform/win32_text.h"

namespace {

// The NUL-ended text at offset of the descriptor, blanks trimmed; "" where
// there is none (an offset of 0) or it lies outside what was returned.
std::string descriptorText(const std::uint8_t* descriptor, DWORD size, DWORD offset) {
    if (offset == 0 || offset >= size) return {};
    std::string text;
    for (DWORD at = offset; at < size && descriptor[at] != 0; ++at) {
        text += static_cast<char>(descriptor[at]);
    }
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

DriveIdentity identityOfDisk(const std::string& path, const std::string& /*sysRoot*/) {
    if (path.rfind("\\\\.\\", 0) != 0) return {};
    HANDLE disk = CreateFileW(widenUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (disk == INVALID_HANDLE_VALUE) return {};
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    alignas(STORAGE_DEVICE_DESCRIPTOR) std::array<std::uint8_t, 1024> reply{};
    DWORD returned = 0;
    const BOOL answered = DeviceIoControl(disk, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query,
                                          reply.data(), reply.size(), &returned, nullptr);
    CloseHandle(disk);
    if (answered == 0 || returned < sizeof(STORAGE_DEVICE_DESCRIPTOR)) return {};
    const auto& descriptor = *reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(reply.data());
    std::string vendor = descriptorText(reply.data(), returned, descriptor.VendorIdOffset);
    std::string product = descriptorText(reply.data(), returned, descriptor.ProductIdOffset);
    DriveIdentity identity;
    identity.model = vendor.empty() ? product : product.empty() ? vendor : vendor + " " + product;
    identity.serial = descriptorText(reply.data(), returned, descriptor.SerialNumberOffset);
    return identity;
}
