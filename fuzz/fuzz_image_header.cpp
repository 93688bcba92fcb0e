// Container detection over any file: the input is a whole (short) file, its
// head the first 4 KiB and its tail the last 512 bytes, as detectImageFile
// reads them. Detection never reads outside them, names one of the six
// formats, and only a VHD footer makes the tail matter.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/media/image_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const auto head = file.first(std::min(size, kImageHeadBytes));
    const auto tail = file.last(std::min(size, kImageTailBytes));

    const ImageFormat format = detectImageFormat(head, tail);
    const std::string_view name = imageFormatName(format);
    FUZZ_CHECK(name == "raw" || name == "ewf" || name == "qcow2" || name == "vmdk" ||
               name == "vhd" || name == "vhdx");
    FUZZ_CHECK(detectImageFormat(head, tail) == format);

    // Without the tail only a fixed VHD (recognised by its footer) is lost.
    const ImageFormat headOnly = detectImageFormat(head, {});
    FUZZ_CHECK(headOnly == format || (format == ImageFormat::Vhd && headOnly == ImageFormat::Raw));
    // Every signature lies in the first 21 bytes: what follows them in the
    // head never changes the answer.
    if (head.size() > 64) {
        FUZZ_CHECK(detectImageFormat(head.first(64), {}) == headOnly);
    }
    return 0;
}
