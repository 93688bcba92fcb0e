/*
 * Finds a disk's model and serial by its device number, not by its name, so a symlink to a disk
 * gives the same answer as its node. The number leads to the disk's sysfs folder, and udev is
 * asked for whatever that leaves empty. A failed step leaves fields empty and raises no error.
 */
#include "platform/drive_identity.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <systemd/sd-device.h>

#include <array>
#include <cstdio>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The first line of a sysfs attribute, without the padding disks add.
std::string attribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    const auto first = line.find_first_not_of(" \t");
    // A missing file and a blank line both end here. Otherwise "Disk A  " has its last character
    // at 5 and keeps 5 - 0 + 1 = 6 characters.
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

std::string udevProperty(sd_device* device, const char* key) {
    const char* value = nullptr;
    return sd_device_get_property_value(device, key, &value) >= 0 && value ? value : "";
}

}  // namespace

DriveIdentity identityFromSysfs(const fs::path& diskDir) {
    DriveIdentity identity;
    const std::string backing = attribute(diskDir / "loop" / "backing_file");
    if (!backing.empty()) {
        identity.model = "loop: " + backing;
        return identity;
    }
    identity.model = attribute(diskDir / "device" / "model");
    identity.serial = attribute(diskDir / "device" / "serial");
    return identity;
}

DriveIdentity identityOfDisk(const std::string& path, const std::string& sysRoot) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return {};
    // Major 8 and minor 16 make "8:16", the name of the link under dev/block that canonical()
    // resolves to the disk's folder.
    const std::string number =
        std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    std::error_code ignored;
    const fs::path diskDir = fs::canonical(fs::path(sysRoot) / "dev" / "block" / number, ignored);
    DriveIdentity identity = diskDir.empty() ? DriveIdentity{} : identityFromSysfs(diskDir);
    // A loop device gets no serial from sysfs, so it goes on to udev too, keeping its "loop: "
    // model.
    if (!identity.model.empty() && !identity.serial.empty()) return identity;
    // SATA and USB disks keep their serial in the udev database only.
    sd_device* device = nullptr;
    if (sd_device_new_from_devnum(&device, 'b', st.st_rdev) < 0) return identity;
    if (identity.model.empty()) identity.model = udevProperty(device, "ID_MODEL");
    if (identity.serial.empty()) identity.serial = udevProperty(device, "ID_SERIAL_SHORT");
    // The values belong to the device, so they are copied into strings before it is released.
    sd_device_unref(device);
    return identity;
}
