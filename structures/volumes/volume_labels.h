#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "structures/model/sector_source.h"

// The volume labels that live outside the boot sector: in the root directory
// (FAT, exFAT) or the $Volume record of the MFT (NTFS). Each reads what it
// needs through source from the volume starting at startLba, and gives ""
// when there is no label or it cannot be read.

// FAT: the volume-label entry of the root directory, or BS_VolLab when the
// directory holds none (and it is not "NO NAME").
[[nodiscard]] std::string fatLabel(const SectorSource& source, std::uint64_t startLba,
                                   std::span<const std::uint8_t> boot);
[[nodiscard]] std::string exfatLabel(const SectorSource& source, std::uint64_t startLba,
                                     std::span<const std::uint8_t> boot);
[[nodiscard]] std::string ntfsLabel(const SectorSource& source, std::uint64_t startLba,
                                    std::span<const std::uint8_t> boot);
