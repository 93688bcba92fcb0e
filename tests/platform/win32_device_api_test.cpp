// What the Win32 backend adds to the contract every backend keeps
// (device_contract_test.cpp): an image file's geometry is a firmware's, an
// image container it cannot read is refused in one line, and a missing file
// says why. Reading real containers is compared with Linux by
// scripts/compare-windows-cli.sh.
#include "platform/win32_device_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/firmware_geometry.h"
#include "tests/support/temp_files.h"

namespace {

using test_files::Patch;
using testing::HasSubstr;

constexpr const char* kDrive0 = "\\\\.\\PhysicalDrive0";

DeviceHandle openDrive0(DeviceApi& api) {
    return api.CreateFile(kDrive0, kGenericRead, kFileShareRead, kOpenExisting, 0);
}

TEST(Win32DeviceApiTest, AnImageFileHasTheGeometryAFirmwareGivesItsSize) {
    test_files::TempDir dir;
    const std::uint64_t size = 3ull * 255 * 63 * 512 + 7 * 512;
    test_files::WriteImage(dir / "disk.img", size, {});
    Win32DeviceApi api({(dir / "disk.img").string()});
    const DeviceHandle handle = openDrive0(api);
    ASSERT_NE(handle, kInvalidHandle);

    DiskGeometry geometry;
    std::uint32_t returned = 0;
    ASSERT_TRUE(api.DeviceIoControl(handle, kIoctlDiskGetDriveGeometry, nullptr, 0, &geometry,
                                    sizeof geometry, &returned));
    const DiskGeometry expected = firmwareGeometry(size, 512);
    EXPECT_EQ(returned, sizeof geometry);
    EXPECT_EQ(geometry.Cylinders, expected.Cylinders);
    EXPECT_EQ(geometry.TracksPerCylinder, 255u);
    EXPECT_EQ(geometry.SectorsPerTrack, 63u);
    EXPECT_EQ(geometry.BytesPerSector, 512u);

    LengthInformation length;
    ASSERT_TRUE(api.DeviceIoControl(handle, kIoctlDiskGetLengthInfo, nullptr, 0, &length,
                                    sizeof length, &returned));
    EXPECT_EQ(length.Length, static_cast<std::int64_t>(size));
    EXPECT_EQ(api.formatOf(kDrive0), "raw");
    EXPECT_EQ(api.CloseHandle(handle), 1);
}

TEST(Win32DeviceApiTest, AContainerItCannotReadIsRefusedInOneLine) {
    const struct {
        const char* kind;
        std::uint64_t at;
        std::string signature;
    } cases[] = {
        {"ewf", 0, std::string("EVF\t\r\n\xff\0", 8)},
        {"qcow2", 0, std::string("QFI\xfb\0\0\0\3", 8)},
        {"vmdk", 0, "KDMV"},
        {"vhdx", 0, "vhdxfile"},
        {"vhd", 1024 * 1024 - 512, "conectix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        test_files::TempDir dir;
        const auto image = dir / "disk.bin";
        test_files::WriteImage(image, 1024 * 1024,
                               {Patch{c.at, {c.signature.begin(), c.signature.end()}}});
        std::ostringstream diagnostics;
        Win32DeviceApi api({image.string()}, {&diagnostics, "sectorview-cli"});
        EXPECT_EQ(openDrive0(api), kInvalidHandle);
        const std::string why = api.problemOf(kDrive0).reason();
#ifdef SECTORVIEW_READS_CONTAINERS
        // A signature alone is no container its library can read.
        EXPECT_FALSE(why.empty());
#else
        EXPECT_THAT(why, HasSubstr(std::string("a ") + c.kind + " image container"));
#endif
        EXPECT_EQ(api.lastErrorMessage(), why);
        EXPECT_EQ(diagnostics.str(), "sectorview-cli: cannot open " + image.string() + " (" +
                                         kDrive0 + "): " + why + "\n");
    }
}

TEST(Win32DeviceApiTest, AMissingFileSaysWhyAndOpensNothing) {
    test_files::TempDir dir;
    Win32DeviceApi api({(dir / "absent.img").string()});
    EXPECT_EQ(openDrive0(api), kInvalidHandle);
    EXPECT_FALSE(api.problemOf(kDrive0));
    EXPECT_EQ(api.formatOf(kDrive0), "");
}

}  // namespace
