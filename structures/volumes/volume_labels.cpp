/*
 * Finds a FAT, exFAT or NTFS volume's label by turning fields of the caller's boot sector into a
 * byte offset, reading a bounded piece there and walking its records. The three label functions
 * share no state and go through readVolumeBytes, which maps volume bytes to drive sectors. A
 * failed read or an implausible field ends the search quietly: FAT falls back to the label in its
 * boot sector, the other two to an empty string.
 */
#include "structures/volumes/volume_labels.h"

#include <optional>
#include <vector>

#include "platform/code_page.h"
#include "structures/model/byte_fields.h"
#include "structures/volumes/fat_boot.h"
#include "structures/volumes/ntfs_boot.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reading a volume's directories is bounded: a label lies in the first
// entries, and a hostile BPB must not make a read of gigabytes.
constexpr std::uint64_t kMaxRead = 1 << 20;

// length bytes from byte offset of the volume starting at startLba.
std::optional<Bytes> readVolumeBytes(const SectorSource& source, std::uint64_t startLba,
                                     std::uint64_t offset, std::uint64_t length) {
    // The drive's own sector size counts here, not the one the boot sector names, so the two may
    // differ. With 4096-byte sectors, 1024 bytes at offset 3072 give first 0, last 0 and skip
    // 3072.
    const std::uint32_t size = source.sectorSize();
    if (size == 0 || length == 0 || length > kMaxRead) return std::nullopt;
    const std::uint64_t first = offset / size;
    const std::uint64_t last = (offset + length - 1) / size;
    // Keeps startLba + first from wrapping round to a low sector of the drive.
    if (first > UINT64_MAX - startLba) return std::nullopt;
    Bytes bytes;
    if (!source.read(startLba + first, static_cast<std::uint32_t>(last - first + 1), bytes)) {
        return std::nullopt;
    }
    const std::uint64_t skip = offset - first * size;
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(skip),
                 bytes.begin() + static_cast<std::ptrdiff_t>(skip + length));
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

}  // namespace

std::string fatLabel(const SectorSource& source, std::uint64_t startLba,
                     std::span<const std::uint8_t> boot) {
    const FatLayout layout = fatLayoutOf(boot);
    const ByteFields b(boot);
    // The extended boot fields start at 64 in the FAT32 layout and at 36 otherwise, so the 0x29
    // mark is at 66 or 38 and the label at 71 or 43.
    const std::uint32_t at = layout.fat32Layout ? 64 : 36;
    std::string bootLabel = b.u8(at + 2) == 0x29 ? trimmed(b.text(at + 7, 11)) : "";
    if (bootLabel == "NO NAME") bootLabel.clear();
    if (!layout.reckoned) return bootLabel;

    const std::uint64_t sectorBytes = layout.bytesPerSector;
    std::uint64_t dirSector = 0;
    std::uint64_t dirBytes = 0;
    if (layout.fat32Layout) {
        const std::uint32_t root = b.u32(44);
        // Cluster numbering starts at 2; a smaller root would wrap in root - 2 below.
        if (root < 2) return bootLabel;
        dirSector = layout.firstDataSector + std::uint64_t{root - 2} * layout.sectorsPerCluster;
        dirBytes = std::uint64_t{layout.sectorsPerCluster} * sectorBytes;
    } else {
        // FAT12 and FAT16 keep the root directory in a fixed area just before the first data
        // sector. FAT32 above has it in a cluster chain, of which just the first cluster is read.
        dirSector = layout.firstDataSector - layout.rootDirSectors;
        dirBytes = std::uint64_t{layout.rootDirSectors} * sectorBytes;
    }
    const auto dir =
        readVolumeBytes(source, startLba, dirSector * sectorBytes, std::min(dirBytes, kMaxRead));
    if (!dir) return bootLabel;
    for (std::size_t entry = 0; entry + 32 <= dir->size(); entry += 32) {
        const std::uint8_t first = (*dir)[entry];
        if (first == 0x00) break;
        const std::uint8_t attributes = (*dir)[entry + 11];
        // Skips deleted entries (0xE5) and long-name entries, whose attributes 0x0F include the
        // label bit 0x08 and would otherwise pass for a label.
        if (first == 0xE5 || (attributes & 0x0F) == 0x0F || (attributes & 0x08) == 0) continue;
        return trimmed(std::string(dir->begin() + static_cast<std::ptrdiff_t>(entry),
                                   dir->begin() + static_cast<std::ptrdiff_t>(entry + 11)));
    }
    return bootLabel;
}

std::string exfatLabel(const SectorSource& source, std::uint64_t startLba,
                       std::span<const std::uint8_t> boot) {
    const ByteFields b(boot);
    const std::uint32_t sectorShift = b.u8(108);
    const std::uint32_t clusterShift = b.u8(109);
    const std::uint32_t root = b.u32(96);
    // Bounds the shifts below: sectors of 512 to 4096 bytes, clusters up to 32 MiB.
    if (sectorShift < 9 || sectorShift > 12 || sectorShift + clusterShift > 25 || root < 2) {
        return {};
    }
    const std::uint64_t clusterBytes = std::uint64_t{1} << (sectorShift + clusterShift);
    // The cluster heap's start is given in sectors, and its first cluster is number 2. With
    // 4096-byte clusters, root 5 lies 12288 bytes into the heap.
    const std::uint64_t offset =
        (std::uint64_t{b.u32(88)} << sectorShift) + std::uint64_t{root - 2} * clusterBytes;
    const auto dir = readVolumeBytes(source, startLba, offset, std::min(clusterBytes, kMaxRead));
    if (!dir) return {};
    for (std::size_t entry = 0; entry + 32 <= dir->size(); entry += 32) {
        const std::uint8_t type = (*dir)[entry];
        if (type == 0x00) break;
        if (type != 0x83) continue;
        // The length counts UTF-16 units; capped at 11, the text ends by byte 24 of the 32-byte
        // entry.
        const std::size_t count = std::min<std::size_t>((*dir)[entry + 1], 11);
        return utf16LeToUtf8(std::span<const std::uint8_t>(*dir).subspan(entry + 2, 2 * count));
    }
    return {};
}

std::string ntfsLabel(const SectorSource& source, std::uint64_t startLba,
                      std::span<const std::uint8_t> boot) {
    const NtfsLayout layout = ntfsLayoutOf(boot);
    const std::uint64_t clusterBytes = layout.sectorsPerCluster * layout.bytesPerSector;
    const std::uint32_t recordBytes = layout.mftRecordBytes;
    // Holding the MFT's offset to half the 64-bit range leaves room to add three records without
    // wrapping.
    if (clusterBytes == 0 || recordBytes < 512 || recordBytes > 65536 ||
        layout.mftCluster > UINT64_MAX / clusterBytes / 2) {
        return {};
    }
    // $Volume is record 3 of the MFT.
    auto record = readVolumeBytes(
        source, startLba, layout.mftCluster * clusterBytes + 3ull * recordBytes, recordBytes);
    if (!record || ByteFields(*record).text(0, 4) != "FILE") return {};
    Bytes& r = *record;
    // The last two bytes of every 512 are kept in the update sequence array.
    const ByteFields header(r);
    const std::uint32_t usaOffset = header.u16(4);
    const std::uint32_t usaCount = header.u16(6);
    // Entry 0 of the array is the sequence number itself, so saved bytes start at entry 1. A
    // 1024-byte record has a count of 3: entry 1 restores bytes 510 and 511, entry 2 bytes 1022
    // and 1023. This must precede the attribute walk, which may cross those places.
    for (std::uint32_t i = 1; i < usaCount; ++i) {
        const std::uint64_t end = std::uint64_t{i} * 512;
        if (end > r.size() || usaOffset + 2 * i + 1 >= r.size()) break;
        r[end - 2] = r[usaOffset + 2 * i];
        r[end - 1] = r[usaOffset + 2 * i + 1];
    }
    std::uint64_t attribute = header.u16(20);
    while (attribute + 24 <= r.size()) {
        const ByteFields a(std::span<const std::uint8_t>(r).subspan(attribute));
        const std::uint32_t type = a.u32(0);
        const std::uint32_t length = a.u32(4);
        // 0xFFFFFFFF marks the end of the attributes. A length below the 24-byte header also stops
        // the walk, since zero would repeat the same attribute forever.
        if (type == 0xFFFFFFFF || length < 24) break;
        // Type 0x60 is $VOLUME_NAME; a zero at byte 8 means resident, with the value inside this
        // record.
        if (type == 0x60 && a.u8(8) == 0) {
            const std::uint32_t valueLength = a.u32(16);
            const std::uint64_t valueOffset = attribute + a.u16(20);
            if (valueOffset + valueLength > r.size()) return {};
            return utf16LeToUtf8(
                std::span<const std::uint8_t>(r).subspan(valueOffset, valueLength));
        }
        attribute += length;
    }
    return {};
}
