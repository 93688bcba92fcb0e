#include "platform/loop_device.h"

#include <array>
#include <fstream>
#include <string>

namespace {

// A squashfs superblock begins with "hsqs" (its magic, little-endian).
bool holdsSquashfs(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<char, 4> magic{};
    return in.read(magic.data(), magic.size()) && std::string(magic.data(), 4) == "hsqs";
}

}  // namespace

LoopDevice loopDeviceOf(const std::filesystem::path& sysDeviceDir) {
    LoopDevice loop;
    std::ifstream backingName(sysDeviceDir / "loop" / "backing_file");
    std::string backing;
    if (!std::getline(backingName, backing) || backing.empty()) return loop;
    loop.hasBackingFile = true;
    std::ifstream roFile(sysDeviceDir / "ro");
    int readOnly = 0;
    // The backing file is read, not the device: any user may read a snap,
    // few may read /dev/loop*.
    loop.readOnlySquashfs = (roFile >> readOnly) && readOnly == 1 && holdsSquashfs(backing);
    return loop;
}
