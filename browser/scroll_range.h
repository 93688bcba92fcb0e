#pragma once

#include <cstdint>
#include <limits>

#include "disk/drive_state.h"

// The scroll bar's range is a signed 32-bit number, while a drive may hold
// far more sectors (any disk from 1 TiB at 512 bytes per sector has 2^31 or
// more). Each browse mode's range is held at the largest position the scroll
// bar takes.

inline constexpr std::int32_t kLargestScrollPosition = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t kSectorModeScrollMin = 1;

// Sector mode runs from 1 to the sectors in whole cylinders, held at the largest position.
// A drive without a whole cylinder gets the one-position range 1..1, so its
// first sector can still be shown.
[[nodiscard]] std::int32_t sectorModeScrollMax(const DriveGeometry& drive);
// The same for a drive of sectors in all, those after the last whole
// cylinder included.
[[nodiscard]] std::int32_t sectorModeScrollMax(std::uint64_t sectors);

// Cylinder mode's last position, Cylinders − 1, and head mode's, Cylinders ×
// heads − 1, each held at the largest position. A drive without a cylinder
// (or a track) gives −1, which the scroll bar refuses.
[[nodiscard]] std::int32_t cylinderModeScrollMax(const DriveGeometry& drive);
[[nodiscard]] std::int32_t headModeScrollMax(const DriveGeometry& drive);

// In sector mode position P shows absolute sector window + P − 1. On a drive
// of up to 2^31 − 1 sectors the window is always 0; on a larger one it slides
// so that locating any sector lands on it: it stays where it is while target
// lies inside it, and otherwise starts at target, or ends at the drive's end
// when target lies in its last 2^31 − 1 sectors. A target past the drive
// stands for its last sector.
[[nodiscard]] std::uint64_t sectorWindowFor(std::uint64_t target, std::uint64_t sectors,
                                            std::uint64_t currentWindow);
