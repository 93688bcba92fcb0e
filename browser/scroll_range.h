#pragma once

#include <cstdint>

#include "disk/drive_state.h"

// The scroll bar's range is a signed 32-bit number, while a drive may hold
// 2^31 sectors or more (any disk from 1 TiB at 512 bytes per sector). Sector
// mode runs from 1 to the sector count, held at the largest value the scroll
// bar takes: the sectors from 2^31 − 1 on are then not reachable with the
// scroll bar, only by their address. A drive without a whole cylinder gets
// the one-position range 1..1, so its first sector can still be shown.
[[nodiscard]] std::int32_t sectorModeScrollMax(const DriveState& drive);

inline constexpr std::int32_t kSectorModeScrollMin = 1;
