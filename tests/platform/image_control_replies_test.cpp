// The replies an image drive gives to the device-control requests, byte for
// byte, and the requests it refuses without touching the caller's buffer.
#include "platform/image_control_replies.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

constexpr DiskGeometry kGeometry{1024, kFixedMedia, 255, 63, 512};
// One sector past the geometry's last whole cylinder, which the length counts.
constexpr std::uint64_t kSizeBytes = 1024ull * 255 * 63 * 512 + 512;
// Filler set before a call, so that a byte the call wrote can be told from one it left alone.
constexpr std::uint8_t kUntouched = 0xA5;

struct RefusedCase {
    const char* name;
    std::uint32_t controlCode;
    std::uint32_t outSize;
};

// GoogleTest uses this to show the parameter by name in its output.
void PrintTo(const RefusedCase& refused, std::ostream* out) {
    *out << refused.name;
}

class ImageControlRefusalTest : public ::testing::TestWithParam<RefusedCase> {};

// The buffer has 64 bytes in every case and only the size passed in is smaller, so a write past
// the stated size still lands in the array and is found.
TEST_P(ImageControlRefusalTest, LeavesTheBufferAsItWas) {
    std::array<std::uint8_t, 64> buffer;
    buffer.fill(kUntouched);
    EXPECT_FALSE(writeImageControlReply(GetParam().controlCode, kGeometry, kSizeBytes,
                                        buffer.data(), GetParam().outSize));
    for (const std::uint8_t byte : buffer) ASSERT_EQ(byte, kUntouched);
}

// The sizes 23, 7 and 39 are one below the 24, 8 and 40 bytes the successful replies return. The
// unknown request has room to spare, so only its code can be the reason for refusal.
INSTANTIATE_TEST_SUITE_P(
    Requests, ImageControlRefusalTest,
    ::testing::Values(RefusedCase{"UnknownRequest", 0x12345u, 64},
                      RefusedCase{"GeometryOneByteShort", kIoctlDiskGetDriveGeometry, 23},
                      RefusedCase{"LengthOneByteShort", kIoctlDiskGetLengthInfo, 7},
                      RefusedCase{"MediaTypesOneByteShort", kIoctlStorageGetMediaTypesEx, 39}),
    [](const auto& info) { return std::string(info.param.name); });

// The result is the number of bytes written. The struct has no padding, 8 + 4 * 4 = 24 bytes, so
// memcmp compares fields only.
TEST(ImageControlReplyTest, GeometryIsTheGivenOne) {
    DiskGeometry reply;
    EXPECT_EQ(writeImageControlReply(kIoctlDiskGetDriveGeometry, kGeometry, kSizeBytes, &reply,
                                     sizeof reply),
              24u);
    EXPECT_EQ(std::memcmp(&reply, &kGeometry, sizeof reply), 0);
}

TEST(ImageControlReplyTest, LengthIsTheWholeSize) {
    LengthInformation reply;
    EXPECT_EQ(writeImageControlReply(kIoctlDiskGetLengthInfo, kGeometry, kSizeBytes, &reply,
                                     sizeof reply),
              8u);
    EXPECT_EQ(reply.Length, static_cast<std::int64_t>(kSizeBytes));
}

TEST(ImageControlReplyTest, MediaTypesHoldOneFixedDiskOfTheGeometry) {
    std::array<std::uint8_t, kMediaTypesReplySize> buffer;
    buffer.fill(kUntouched);
    EXPECT_EQ(writeImageControlReply(kIoctlStorageGetMediaTypesEx, kGeometry, kSizeBytes,
                                     buffer.data(), kMediaTypesReplySize),
              40u);
    MediaTypesHeader header;
    DiskMediaInfo entry;
    // The structs are copied out because a byte array need not be aligned for them.
    std::memcpy(&header, buffer.data(), sizeof header);
    std::memcpy(&entry, buffer.data() + kMediaTypesEntryOffset, sizeof entry);
    EXPECT_EQ(header.DeviceType, kFileDeviceDisk);
    EXPECT_EQ(header.MediaInfoCount, 1u);
    EXPECT_EQ(entry.Cylinders, kGeometry.Cylinders);
    EXPECT_EQ(entry.MediaType, kFixedMedia);
    EXPECT_EQ(entry.TracksPerCylinder, 255u);
    EXPECT_EQ(entry.SectorsPerTrack, 63u);
    EXPECT_EQ(entry.BytesPerSector, 512u);
    EXPECT_EQ(entry.NumberMediaSides, 1u);
    EXPECT_EQ(entry.MediaCharacteristics, 0u);
    // The reply buffer is larger than the 40 bytes returned, so the byte after the entry exists
    // and must keep its filler.
    EXPECT_EQ(buffer[40], kUntouched) << "nothing is written past the one entry";
}

}  // namespace
