// Each reply a disk may give to the requests that describe it, as bytes,
// and what the backend reads from it.
#include "platform/disk_control_replies.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/disk_control_reply_bytes.h"

namespace {

using reply_bytes::Bytes;

// Cuts a reply short, as if the disk had returned fewer bytes. The argument is taken by value, so
// the caller's reply stays whole; a count above the size would pad with zeros instead.
Bytes firstBytes(Bytes bytes, std::size_t count) {
    bytes.resize(count);
    return bytes;
}

TEST(DiskControlRepliesTest, TheGeometryAndLengthReadAsLaidOutOrNotAtAll) {
    const auto geometry = readDriveGeometryReply(reply_bytes::geometry(1024, 255, 63, 4096));
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->Cylinders, 1024);
    EXPECT_EQ(geometry->MediaType, 12u);
    EXPECT_EQ(geometry->TracksPerCylinder, 255u);
    EXPECT_EQ(geometry->SectorsPerTrack, 63u);
    EXPECT_EQ(geometry->BytesPerSector, 4096u);
    // The layout is an 8-byte cylinder count and four 4-byte fields, 24 bytes in all, so 23 is one
    // short and nothing may be read from it.
    EXPECT_FALSE(readDriveGeometryReply(firstBytes(reply_bytes::geometry(1, 2, 3, 512), 23)));

    EXPECT_EQ(readLengthReply(reply_bytes::length(8'001'563'222'016)), 8'001'563'222'016u);
    EXPECT_FALSE(readLengthReply(firstBytes(reply_bytes::length(512), 7)));
    // The length is a signed 64-bit field; a negative one must be refused, not turned into a huge
    // unsigned size.
    EXPECT_FALSE(readLengthReply(reply_bytes::length(-1)));
}

TEST(DiskControlRepliesTest, TheDeviceDescriptorGivesTheProductAndSerialItHolds) {
    Bytes zeroOffsets = reply_bytes::descriptor("", "", "");
    Bytes pastTheEnd = reply_bytes::descriptor("ATA", "Model", "SN1");
    // Only the low byte of the little-endian offset is changed, which is enough to point past this
    // short reply. The model must still be read.
    pastTheEnd[24] = 200;  // the serial number's offset
    Bytes sizedShort = reply_bytes::descriptor("", "Model", "SERIAL9");
    // The serial and its NUL take 8 bytes at the end, so Size now stops right before them. The
    // bytes are still in the reply, but the reader must not go beyond Size.
    sizedShort[4] = static_cast<std::uint8_t>(sizedShort.size() - 8);  // Size leaves the serial out
    Bytes unended = reply_bytes::descriptor("", "", "ABC");
    unended.pop_back();  // the serial's NUL
    // The vendor is never part of the model: "ATA" is left out of the first result. The reply of
    // 27 bytes ends inside the serial's offset field, at bytes 24 to 27, and then even the model
    // is not read.
    const struct {
        const char* name;
        Bytes reply;
        std::string model, serial;
    } cases[] = {
        {"normal", reply_bytes::descriptor("ATA", "Samsung SSD 870", "S5Y1NX0R123456"),
         "Samsung SSD 870", "S5Y1NX0R123456"},
        {"blanks trimmed", reply_bytes::descriptor("", "  WDC WD40EFRX  ", "   WD-WCC4E1  "),
         "WDC WD40EFRX", "WD-WCC4E1"},
        {"only blanks", reply_bytes::descriptor("", "    ", "S"), "", "S"},
        {"zero offsets", zeroOffsets, "", ""},
        {"no serial", reply_bytes::descriptor("USB", "Flash Disk", ""), "Flash Disk", ""},
        {"offset past the end", pastTheEnd, "Model", ""},
        {"past its own size", sizedShort, "Model", ""},
        {"string without its end", unended, "", "ABC"},
        {"short reply", firstBytes(reply_bytes::descriptor("", "Model", "SN"), 27), "", ""},
        {"empty reply", {}, "", ""},
    };
    // The reader returns a plain identity, not an optional, so a missing or unusable string shows
    // up as an empty one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DriveIdentity identity = readDeviceDescriptorReply(c.reply);
        EXPECT_EQ(identity.model, c.model);
        EXPECT_EQ(identity.serial, c.serial);
    }
}

TEST(DiskControlRepliesTest, TheSectorSizesComeFromTheAlignmentElseTheGeometry) {
    const struct {
        const char* name;
        std::optional<Bytes> alignment;
        std::optional<Bytes> geometry;
        std::optional<SectorSizes> read;  // of the alignment reply
        SectorSizes sizes;
    } cases[] = {
        {"512 native",
         reply_bytes::alignment(512, 512),
         std::nullopt,
         SectorSizes{512, 512},
         {512, 512}},
        {"512e",
         reply_bytes::alignment(512, 4096),
         reply_bytes::geometry(9, 255, 63, 512),
         SectorSizes{512, 4096},
         {512, 4096}},
        {"4096 native",
         reply_bytes::alignment(4096, 4096),
         reply_bytes::geometry(9, 255, 63, 512),
         SectorSizes{4096, 4096},
         {4096, 4096}},
        {"no physical size",
         reply_bytes::alignment(4096, 0),
         std::nullopt,
         SectorSizes{4096, 4096},
         {4096, 4096}},
        {"no logical size",
         reply_bytes::alignment(0, 4096),
         reply_bytes::geometry(9, 255, 63, 4096),
         std::nullopt,
         {4096, 4096}},
        {"short reply",
         firstBytes(reply_bytes::alignment(512, 4096), 23),
         reply_bytes::geometry(9, 255, 63, 2048),
         std::nullopt,
         {2048, 2048}},
        {"no alignment reply",
         std::nullopt,
         reply_bytes::geometry(9, 255, 63, 4096),
         std::nullopt,
         {4096, 4096}},
        {"a geometry without a sector",
         std::nullopt,
         reply_bytes::geometry(9, 255, 63, 0),
         std::nullopt,
         {512, 512}},
        {"nothing answered", std::nullopt, std::nullopt, std::nullopt, {512, 512}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A request the disk did not answer is nullopt, which is passed on without calling the
        // reader.
        const auto read = c.alignment ? readAccessAlignmentReply(*c.alignment) : std::nullopt;
        EXPECT_EQ(read, c.read);
        // Gets what the reader returned, not the expected value in c.read, so the two functions
        // are checked together.
        EXPECT_EQ(
            sectorSizesOf(read, c.geometry ? readDriveGeometryReply(*c.geometry) : std::nullopt),
            c.sizes);
    }
}

}  // namespace
