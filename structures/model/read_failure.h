#pragma once

#include <string>

#include "structures/model/words.h"

// Why a SectorSource read failed, as words: the reasons the model's own
// sources give (a read past the end, too many sectors, a failed read) are
// phrases of their own; any other, the system's (strerror), is a literal.
[[nodiscard]] Words readFailureWords(const std::string& why);
