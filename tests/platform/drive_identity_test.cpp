// Which disk a path is: model and serial as sysfs keeps them (padded, as
// disks report them), the file behind a loop device, and sizes as people
// read them.
#include "platform/drive_identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_files.h"

namespace {

namespace fs = std::filesystem;

TEST(DriveIdentity, ReadsModelAndSerialOrTheLoopsFileFromSysfs) {
    const test_files::TempDir sys;
    fs::create_directories(sys / "nvme0n1" / "device");
    std::ofstream(sys / "nvme0n1" / "device" / "model") << "Samsung SSD 970 EVO 1TB      \n";
    std::ofstream(sys / "nvme0n1" / "device" / "serial") << "  S4EWNX0N123456  \n";
    fs::create_directories(sys / "sda" / "device");
    std::ofstream(sys / "sda" / "device" / "model") << "WDC WD40EFRX-68N\n";
    fs::create_directories(sys / "loop3" / "loop");
    std::ofstream(sys / "loop3" / "loop" / "backing_file") << "/srv/case/disk.img\n";
    fs::create_directories(sys / "vda");

    const struct {
        const char* disk;
        const char* model;
        const char* serial;
    } cases[] = {{"nvme0n1", "Samsung SSD 970 EVO 1TB", "S4EWNX0N123456"},
                 {"sda", "WDC WD40EFRX-68N", ""},
                 {"loop3", "loop: /srv/case/disk.img", ""},
                 {"vda", "", ""}};
    for (const auto& c : cases) {
        const DriveIdentity identity = identityFromSysfs(sys / c.disk);
        EXPECT_EQ(identity.model, c.model) << c.disk;
        EXPECT_EQ(identity.serial, c.serial) << c.disk;
    }
    // An image file is no disk the kernel knows.
    const DriveIdentity file = identityOfDisk((sys / "sda" / "device" / "model").string());
    EXPECT_TRUE(file.model.empty() && file.serial.empty());
}

}  // namespace
