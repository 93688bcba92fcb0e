/*
 * Names the file system at a sector by probing one 2048-byte read, and gathers its kind, label and
 * serial or UUID. The NTFS, exFAT and FAT tests see the first 512 bytes; ext is tried last, on the
 * second 1024. The first match wins, and its branch alone fills the result.
 */
#include "structures/volumes/file_system.h"

#include <vector>

#include "structures/model/byte_fields.h"
#include "structures/model/field_words.h"
#include "structures/model/sector_bytes.h"
#include "structures/volumes/exfat_boot.h"
#include "structures/volumes/ext_superblock.h"
#include "structures/volumes/fat_boot.h"
#include "structures/volumes/ntfs_boot.h"
#include "structures/volumes/volume_labels.h"

FileSystemInfo detectFileSystem(const SectorSource& source, std::uint64_t startLba) {
    const std::uint32_t size = source.sectorSize();
    if (size == 0) return {};
    // The boot sector and the superblock at byte 1024 in one read.
    const auto head = readBytes(source, startLba, 2048);
    if (!head) return {};
    const std::span<const std::uint8_t> bytes(*head);
    const auto boot = bytes.first(512);
    const ByteFields b(boot);
    FileSystemInfo info;
    info.usage = "filesystem";
    if (looksLikeNtfsBoot(boot)) {
        info.kind = "ntfs";
        info.label = ntfsLabel(source, startLba, boot);
        info.uuid = ntfsSerialText(ntfsLayoutOf(boot).serial);
    } else if (looksLikeExfatBoot(boot)) {
        info.kind = "exfat";
        info.label = exfatLabel(source, startLba, boot);
        info.uuid = dashedSerial(b.u32(100));
    } else if (looksLikeFatBoot(boot)) {
        const FatLayout layout = fatLayoutOf(boot);
        info.kind = std::string(kindName(layout.kind));
        info.label = fatLabel(source, startLba, boot);
        // FAT32 fields push the extended boot record from byte 36 to 64. The serial follows a 0x29
        // marker, so it is read from byte 39 or 67, and stays empty without the marker.
        const std::uint32_t at = layout.fat32Layout ? 64 : 36;
        if (b.u8(at + 2) == 0x29) info.uuid = dashedSerial(b.u32(at + 3));
    } else if (looksLikeExtSuperblock(bytes.subspan(1024, 1024), 0)) {
        const ByteFields super(bytes.subspan(1024, 1024));
        info.kind = extVersionOf(bytes.subspan(1024, 1024), 0);
        info.label = super.text(120, 16);
        info.uuid = uuidText(super.span(104, 16));
    }
    // Usage was set before any test, so a fresh result keeps it from leaking out without a kind.
    if (info.kind.empty()) return {};
    return info;
}
