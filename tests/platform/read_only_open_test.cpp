// A backend opens a drive to read it and for nothing else.
#include "platform/read_only_open.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/device_api.h"

namespace {

constexpr std::uint32_t kGenericWrite = 0x40000000u;
constexpr std::uint32_t kCreateAlways = 2u;
constexpr std::uint32_t kOpenAlways = 4u;

struct OpenCase {
    const char* name;
    const char* path;
    std::uint32_t access;
    std::uint32_t disposition;
    std::optional<std::size_t> drive;
};

void PrintTo(const OpenCase& open, std::ostream* out) {
    *out << open.name;
}

class ReadableDriveTest : public ::testing::TestWithParam<OpenCase> {};

// Two drives stand behind the backend.
TEST_P(ReadableDriveTest, OpensOnlyAnExistingDriveToReadIt) {
    EXPECT_EQ(readableDriveOf(GetParam().path, GetParam().access, GetParam().disposition, 2),
              GetParam().drive);
}

INSTANTIATE_TEST_SUITE_P(
    Opens, ReadableDriveTest,
    ::testing::Values(
        OpenCase{"FirstDrive", "\\\\.\\PhysicalDrive0", kGenericRead, kOpenExisting, 0},
        OpenCase{"LastDrive", "\\\\.\\PhysicalDrive1", kGenericRead, kOpenExisting, 1},
        OpenCase{"PastTheDrives", "\\\\.\\PhysicalDrive2", kGenericRead, kOpenExisting, {}},
        OpenCase{"NoDrivePath", "C:\\disk.img", kGenericRead, kOpenExisting, {}},
        OpenCase{"NullPath", nullptr, kGenericRead, kOpenExisting, {}},
        OpenCase{"Writing", "\\\\.\\PhysicalDrive0", kGenericWrite, kOpenExisting, {}},
        OpenCase{"ReadingAndWriting",
                 "\\\\.\\PhysicalDrive0",
                 kGenericRead | kGenericWrite,
                 kOpenExisting,
                 {}},
        OpenCase{"NoAccess", "\\\\.\\PhysicalDrive0", 0, kOpenExisting, {}},
        OpenCase{"Creating", "\\\\.\\PhysicalDrive0", kGenericRead, kCreateAlways, {}},
        OpenCase{"OpeningAlways", "\\\\.\\PhysicalDrive0", kGenericRead, kOpenAlways, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
