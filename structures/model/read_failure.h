#pragma once

#include "structures/model/sector_source.h"
#include "structures/model/words.h"

// Why a SectorSource read failed, as words: each kind the sources tell has
// its phrase; what the device said (strerror, a library's message) is a
// literal, said as it was given.
[[nodiscard]] Words readFailureWords(const Failure<ReadFailure>& failure);
