// The file-system decoders over any drive: the first byte picks the drive's
// sector size (512 or 4096), the rest is the drive, cut to whole sectors and
// to 64 of them. Every sector is named without fault; each field lies inside
// its sector and shows the bytes that lie there; what the drive's start holds
// is named as one of the known file systems or none.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "structures/describe.h"
#include "structures/model/field_words.h"
#include "structures/volumes/file_system.h"
#include "tests/support/memory_sector_source.h"

namespace {

constexpr std::size_t kMaxSectors = 64;

// sector is empty for a structure decoded in another sector size than the
// drive's: its offsets count in the bytes it was decoded from.
void checkFields(const std::vector<Field>& fields, std::span<const std::uint8_t> sector) {
    for (const Field& field : fields) {
        FUZZ_CHECK(!english(field.name).empty());
        FUZZ_CHECK(field.length > 0);
        FUZZ_CHECK(field.raw.size() == std::size_t{field.length} * 3 - 1);
        if (!sector.empty()) {
            FUZZ_CHECK(std::uint64_t{field.offset} + field.length <= sector.size());
            FUZZ_CHECK(field.raw == hexBytes(sector.subspan(field.offset, field.length)));
        }
        checkFields(field.children, sector);
    }
}

bool knownKind(const std::string& kind) {
    for (const char* known :
         {"", "fat12", "fat16", "fat32", "exfat", "ntfs", "ext2", "ext3", "ext4"}) {
        if (kind == known) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint32_t sectorSize = (data[0] & 1) != 0 ? 4096 : 512;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    bytes.resize(std::min(bytes.size() / sectorSize, kMaxSectors) * sectorSize);
    const MemorySectorSource drive(std::move(bytes), sectorSize);

    std::vector<std::uint8_t> sector;
    for (std::uint64_t lba = 0; lba < drive.sectorCount(); ++lba) {
        const Structure s = describeSector(drive, lba);
        FUZZ_CHECK(!kindName(s.kind).empty());
        FUZZ_CHECK(drive.read(lba, 1, sector));
        const bool driveSectors = s.sectorSize == sectorSize;
        checkFields(s.fields, driveSectors ? std::span<const std::uint8_t>(sector)
                                           : std::span<const std::uint8_t>());
        if (s.kind == StructureKind::Unknown) FUZZ_CHECK(s.fields.empty());
    }
    // Past the end: said, never read.
    FUZZ_CHECK(describeSector(drive, drive.sectorCount()).kind == StructureKind::Unknown);

    const FileSystemInfo info = detectFileSystem(drive, 0);
    FUZZ_CHECK(knownKind(info.kind));
    if (info.kind.empty()) FUZZ_CHECK(info.label.empty() && info.uuid.empty());
    return 0;
}
