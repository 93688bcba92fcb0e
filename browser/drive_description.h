#pragma once

#include <QString>
#include <cstdint>
#include <string>

// What tells one drive of the list from another: its device or image path,
// what the kernel knows of the disk, and what it holds.
struct DriveFacts {
    std::string path;    // the device or image file, as given or found
    std::string model;   // "" when the kernel knows none
    std::string serial;  // "" when the kernel knows none
    std::string format;  // "raw", "ewf", "qcow2", ...
};

// The drive list item's tooltip and accessible description: one line each
// for the path, model, serial number, size in bytes and binary units,
// bytes per sector and image format; lines without a value are left out.
[[nodiscard]] QString driveDescription(const DriveFacts& facts, std::uint64_t sizeBytes,
                                       std::uint32_t bytesPerSector);
