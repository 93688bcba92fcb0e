// The container format recognised by content alone, on synthetic heads and
// tails and on the real headers of the fuzz corpus; and the one-line reasons
// made from the image libraries' error backtraces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/media/image_format.h"
#include "platform/media/library_error.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pads with zeros up to size and never cuts a longer text. Text with embedded zero bytes has to be
// passed with the sv suffix, because a plain literal would end at its first zero.
Bytes bytesOf(std::string_view text, std::size_t size = 0) {
    Bytes bytes(text.begin(), text.end());
    if (bytes.size() < size) bytes.resize(size, 0);
    return bytes;
}

// Head and tail are given separately, as detectImageFormat takes them, so a case can pair a head
// with a tail that does not match it.
struct DetectionCase {
    const char* name;
    Bytes head;
    Bytes tail;
    ImageFormat expected;
};

// GoogleTest finds this by argument lookup and prints the case's name in messages in place of its
// raw bytes.
void PrintTo(const DetectionCase& input, std::ostream* out) {
    *out << input.name;
}

class DetectionTest : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(DetectionTest, RecognisesTheContainerByItsSignature) {
    EXPECT_EQ(detectImageFormat(GetParam().head, GetParam().tail), GetParam().expected);
}

using namespace std::string_view_literals;

// A VHD footer: "conectix" and whatever follows.
Bytes vhdFooter(std::size_t size) {
    // The sv suffix keeps the zero bytes, so the literal gives 12 bytes and the rest up to size is
    // zero.
    return bytesOf("conectix\0\0\0\2"sv, size);
}

// Builds a 512-byte tail whose footer is 511 bytes long: one zero byte, then the footer, so its
// signature starts at offset 1 instead of 0.
Bytes fixedVhdTailOf511() {
    Bytes tail(1, 0x00);
    const Bytes footer = vhdFooter(511);
    tail.insert(tail.end(), footer.begin(), footer.end());
    return tail;
}

// Several cases sit on a boundary. Eight signature bytes are enough for E01, seven are not; QFI
// needs a version from 1 to 3, so version 4 or none at all is raw. In VhdFooterNotAtTheEnd the
// signature is at offset 1 of 520 bytes, while a footer of 512 or 511 bytes would start at offset
// 8 or 9. The case names become test names, so they must be unique and hold no spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(
    Signatures, DetectionTest,
    ::testing::Values(
        DetectionCase{"Empty", {}, {}, ImageFormat::Raw},
        DetectionCase{"MbrDisk", bytesOf("\xeb\x63\x90", 512), bytesOf("", 512), ImageFormat::Raw},
        DetectionCase{
            "E01", bytesOf("EVF\x09\x0d\x0a\xff\x00\x01\x01\x00"sv, 4096), {}, ImageFormat::Ewf},
        DetectionCase{
            "E01SignatureOnly", bytesOf("EVF\x09\x0d\x0a\xff\x00"sv), {}, ImageFormat::Ewf},
        DetectionCase{
            "E01SignatureCutShort", bytesOf("EVF\x09\x0d\x0a\xff"sv), {}, ImageFormat::Raw},
        DetectionCase{"L01", bytesOf("LVF\x09\x0d\x0a\xff\x00"sv, 64), {}, ImageFormat::Ewf},
        DetectionCase{"Ex01", bytesOf("EVF2\x0d\x0a\x81\x00"sv, 64), {}, ImageFormat::Ewf},
        DetectionCase{"Lx01", bytesOf("LEF2\x0d\x0a\x81\x00"sv, 64), {}, ImageFormat::Ewf},
        DetectionCase{"Qcow1", bytesOf("QFI\xfb\0\0\0\1"sv, 64), {}, ImageFormat::Qcow2},
        DetectionCase{"Qcow2", bytesOf("QFI\xfb\0\0\0\2"sv, 64), {}, ImageFormat::Qcow2},
        DetectionCase{"Qcow3", bytesOf("QFI\xfb\0\0\0\3"sv, 104), {}, ImageFormat::Qcow2},
        DetectionCase{"QcowVersion4", bytesOf("QFI\xfb\0\0\0\4"sv, 104), {}, ImageFormat::Raw},
        DetectionCase{"QcowWithoutVersion", bytesOf("QFI\xfb"sv), {}, ImageFormat::Raw},
        DetectionCase{"VmdkSparse", bytesOf("KDMV\1\0\0\0"sv, 512), {}, ImageFormat::Vmdk},
        DetectionCase{"VmdkEsxSparse", bytesOf("COWD\1\0\0\0"sv, 512), {}, ImageFormat::Vmdk},
        DetectionCase{
            "VmdkDescriptor", bytesOf("# Disk DescriptorFile\nversion=1\n"), {}, ImageFormat::Vmdk},
        DetectionCase{"OtherText", bytesOf("# Disk Descriptor\n"), {}, ImageFormat::Raw},
        DetectionCase{"Vhdx", bytesOf("vhdxfile", 4096), {}, ImageFormat::Vhdx},
        DetectionCase{"VhdDynamic", vhdFooter(512), vhdFooter(512), ImageFormat::Vhd},
        DetectionCase{"VhdFixed", bytesOf("\xeb\x63\x90", 4096), vhdFooter(512), ImageFormat::Vhd},
        DetectionCase{"VhdFixedOld511ByteFooter", bytesOf("", 4096), fixedVhdTailOf511(),
                      ImageFormat::Vhd},
        DetectionCase{"VhdFooterNotAtTheEnd", bytesOf("", 4096), bytesOf("\0conectix"sv, 520),
                      ImageFormat::Raw},
        DetectionCase{"HeadSignatureWinsOverAFooter", bytesOf("QFI\xfb\0\0\0\3"sv, 104),
                      vhdFooter(512), ImageFormat::Qcow2},
        DetectionCase{
            "SignatureNotAtTheStart", bytesOf("\0vhdxfile"sv, 4096), {}, ImageFormat::Raw}),
    [](const auto& info) { return std::string(info.param.name); });

// The corpus test below looks formats up by these names, so a changed name also needs its corpus
// files renamed.
TEST(ImageFormatNameTest, NamesEveryFormatAsMediaDo) {
    const std::map<ImageFormat, std::string_view> names = {
        {ImageFormat::Raw, "raw"},   {ImageFormat::Ewf, "ewf"}, {ImageFormat::Qcow2, "qcow2"},
        {ImageFormat::Vmdk, "vmdk"}, {ImageFormat::Vhd, "vhd"}, {ImageFormat::Vhdx, "vhdx"}};
    for (const auto& [format, name] : names) EXPECT_EQ(imageFormatName(format), name);
}

// The corpus of the detection fuzz target holds the real first bytes of an
// image of each kind, made by the formats' own tools; each file is named
// after the format it must be detected as ("vhd-fixed" is vhd).
TEST(ImageFormatCorpusTest, DetectsTheRealHeaderOfEveryFormat) {
    // SV_SOURCE_DIR comes from the build, so the corpus is read from the source tree. A missing
    // directory makes the iterator throw, which fails the test.
    const std::filesystem::path corpus =
        std::filesystem::path(SV_SOURCE_DIR) / "fuzz/corpus/fuzz_image_header";
    std::map<std::string, ImageFormat> byName;
    for (const ImageFormat format : {ImageFormat::Raw, ImageFormat::Ewf, ImageFormat::Qcow2,
                                     ImageFormat::Vmdk, ImageFormat::Vhd, ImageFormat::Vhdx}) {
        // Turns imageFormatName around, so the part of a file name before the hyphen leads back to
        // its format.
        byName[std::string(imageFormatName(format))] = format;
    }
    std::set<ImageFormat> seen;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::string name = entry.path().filename().string();
        // Without a hyphen find returns npos and substr keeps the whole name: "vhd-fixed" gives
        // "vhd", "raw" stays "raw".
        const std::string formatName = name.substr(0, name.find('-'));
        // Has to come before the lookups with [], which would quietly insert a default format for
        // an unknown name.
        ASSERT_TRUE(byName.contains(formatName)) << name;
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::span<const std::uint8_t> all(file);
        // first and last must not be asked for more bytes than the span holds. For a file shorter
        // than the limits, head and tail are both the whole file and overlap.
        const auto head = all.first(std::min(file.size(), kImageHeadBytes));
        const auto tail = all.last(std::min(file.size(), kImageTailBytes));
        EXPECT_EQ(detectImageFormat(head, tail), byName[formatName]) << name;
        seen.insert(byName[formatName]);
    }
    // Without this count an empty corpus, or one without some format, would pass with nothing
    // checked. A set is used because a format may have several files.
    EXPECT_EQ(seen.size(), 6u) << "the corpus lacks a header of some format";
}

struct BacktraceCase {
    const char* name;
    // The lines run from the innermost cause to the outermost caller, so the first line with text
    // is the one to keep.
    std::string backtrace;
    std::string condensed;
};

// Prints the name alone; the backtraces hold several lines and would clutter the messages.
void PrintTo(const BacktraceCase& input, std::ostream* out) {
    *out << input.name;
}

class CondenseLibraryErrorTest : public ::testing::TestWithParam<BacktraceCase> {};

TEST_P(CondenseLibraryErrorTest, KeepsTheInnermostCauseOnOneLine) {
    EXPECT_EQ(condenseLibraryError(GetParam().backtrace), GetParam().condensed);
}

// In Zstd the first line loses its function name with the colon and space after it, and its final
// full stop. The later "flags: " stays, so just the leading prefix is cut. Blank lines ahead of
// the cause are skipped, a colon without a space ends no prefix, and a text of nothing but full
// stops condenses to an empty string.
INSTANTIATE_TEST_SUITE_P(
    Backtraces, CondenseLibraryErrorTest,
    ::testing::Values(
        BacktraceCase{"Zstd",
                      "libqcow_file_header_read_data: unsupported incompatible features flags: "
                      "0x00000008.\nlibqcow_file_header_read_file_io_handle: unable to read file "
                      "header.\nlibqcow_file_open: unable to open file: qz.qcow2.",
                      "unsupported incompatible features flags: 0x00000008"},
        BacktraceCase{"MissingFile",
                      "libcfile_file_open_with_error_code: no such file: /x/disk-flat.vmdk.\n"
                      "libvmdk_handle_open: unable to open handle.",
                      "no such file: /x/disk-flat.vmdk"},
        BacktraceCase{"LeadingBlankLinesAndSpaces", "\n  \n  libewf_glob: invalid name.  \n",
                      "invalid name"},
        BacktraceCase{"NoFunctionName", "something failed.", "something failed"},
        BacktraceCase{"ColonWithoutSpaceIsNoPrefix", "a:b failed", "a:b failed"},
        BacktraceCase{"Empty", "", ""}, BacktraceCase{"OnlyFullStops", "...\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
