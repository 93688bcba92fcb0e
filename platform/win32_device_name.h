#pragma once

#include <string>

// Whether a path names a device rather than a file on Windows: "\\.\..."
// (a disk, a volume) or a name the system keeps for one wherever it stands
// (NUL, CON, COM1, ...), which the file system's status does not tell.
[[nodiscard]] bool namesWindowsDevice(const std::string& path);
