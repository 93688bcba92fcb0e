#pragma once

#include <string>

#include "platform/result/result.h"
#include "platform/win32_calls.h"

// The text of a ddrescue mapfile read through the Win32 calls; refused,
// saying why ("is a device, not a regular file", "cannot be opened: ..."),
// when it cannot be read or is no file of text. A device or pipe is refused
// by its name or its type before a byte is read, so none can hang the
// program or fill its memory.
[[nodiscard]] Result<std::string> readWin32MapText(Win32Calls& calls, const std::string& mapFile);
