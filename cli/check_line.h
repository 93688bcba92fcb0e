#pragma once

#include <string>

#include "structures/model/structure.h"

// A check as the text output says it: "ok      header CRC32: stored …, computed …"
// or "FAILED  …", the verdict in a column of its own.
[[nodiscard]] std::string checkLine(const Check& check);
