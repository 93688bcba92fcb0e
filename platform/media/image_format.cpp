/*
 * Names a disk image's format from signatures in its first and last bytes. detectImageFormat tries
 * the head first and turns to the tail last, with raw as what remains. The tests check a span's
 * length before indexing it, so a short or empty one simply does not match.
 */
#include "platform/media/image_format.h"

#include <algorithm>
#include <string>

namespace {

using Bytes = std::span<const std::uint8_t>;

bool startsWith(Bytes bytes, std::string_view signature) {
    // The cast matters where char is signed: '\xfb' would be -5 there and never equal the byte
    // 251.
    return bytes.size() >= signature.size() &&
           std::equal(signature.begin(), signature.end(), bytes.begin(),
                      [](char s, std::uint8_t b) { return static_cast<std::uint8_t>(s) == b; });
}

bool isEwf(Bytes head) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the closing zero byte in each signature; a plain literal would end
    // before it.
    return startsWith(head, "EVF\x09\x0d\x0a\xff\x00"sv) ||
           startsWith(head, "LVF\x09\x0d\x0a\xff\x00"sv) ||
           startsWith(head, "EVF2\x0d\x0a\x81\x00"sv) || startsWith(head, "LEF2\x0d\x0a\x81\x00"sv);
}

bool isQcow(Bytes head) {
    if (!startsWith(head, "QFI\xfb") || head.size() < 8) return false;
    // Big-endian: bytes 00 00 00 03 give 3.
    const std::uint32_t version = std::uint32_t{head[4]} << 24 | std::uint32_t{head[5]} << 16 |
                                  std::uint32_t{head[6]} << 8 | head[7];
    return version >= 1 && version <= 3;
}

bool isVmdk(Bytes head) {
    return startsWith(head, "KDMV") || startsWith(head, "COWD") ||
           startsWith(head, "# Disk DescriptorFile");
}

// A fixed VHD is the disk followed by its 512-byte footer; Virtual PC before
// 2004 wrote a 511-byte one.
bool hasVhdFooter(Bytes tail) {
    if (tail.size() == kImageTailBytes && startsWith(tail, "conectix")) return true;
    // In a 512-byte tail this tests from byte 1, in a 511-byte one from byte 0.
    return tail.size() >= kImageTailBytes - 1 &&
           startsWith(tail.last(kImageTailBytes - 1), "conectix");
}

}  // namespace

std::string_view imageFormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::Raw:
            return "raw";
        case ImageFormat::Ewf:
            return "ewf";
        case ImageFormat::Qcow2:
            return "qcow2";
        case ImageFormat::Vmdk:
            return "vmdk";
        case ImageFormat::Vhd:
            return "vhd";
        case ImageFormat::Vhdx:
            return "vhdx";
    }
    return "raw";
}

ImageFormat detectImageFormat(Bytes head, Bytes tail) {
    if (isEwf(head)) return ImageFormat::Ewf;
    if (isQcow(head)) return ImageFormat::Qcow2;
    if (isVmdk(head)) return ImageFormat::Vmdk;
    if (startsWith(head, "vhdxfile")) return ImageFormat::Vhdx;
    // Tested last, so an image known by its head keeps that format whatever its tail holds.
    if (startsWith(head, "conectix") || hasVhdFooter(tail)) return ImageFormat::Vhd;
    return ImageFormat::Raw;
}
