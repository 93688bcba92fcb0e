#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "structures/model/sector_source.h"
#include "structures/model/structure.h"

// The file-system structure sector lba holds (a FAT, exFAT or NTFS boot
// sector, an FSInfo sector, an exFAT extended boot or checksum sector, an ext
// superblock), decoded, with primary or backup told from its neighbours and
// checked against the other copy; nothing when it holds none. sector is that
// sector's bytes, as read.
[[nodiscard]] std::optional<Structure> describeFileSystemSector(
    const SectorSource& source, std::uint64_t lba, const std::vector<std::uint8_t>& sector);
