#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The drive a backend's CreateFile may open: the number path names, when the
// call asks to read an existing drive (kGenericRead alone, kOpenExisting) and
// that number is one of the driveCount drives behind the backend. Nothing for
// any other open, so no backend opens a drive to write it or makes one.
[[nodiscard]] std::optional<std::size_t> readableDriveOf(const char* path,
                                                         std::uint32_t desiredAccess,
                                                         std::uint32_t creationDisposition,
                                                         std::size_t driveCount);
