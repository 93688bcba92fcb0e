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

TEST(DriveIdentity, SizesInBinaryUnits) {
    const struct {
        std::uint64_t bytes;
        const char* shown;
    } cases[] = {{0, "0 B"},
                 {1023, "1023 B"},
                 {1024, "1.0 KiB"},
                 {1474560, "1.4 MiB"},
                 {4294967296, "4.0 GiB"},
                 {3000592982016, "2.7 TiB"},
                 {18446744073709551615u, "16.0 EiB"}};
    for (const auto& c : cases) EXPECT_EQ(binarySize(c.bytes), c.shown) << c.bytes;
}

}  // namespace
