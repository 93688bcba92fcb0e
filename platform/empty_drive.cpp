/*
 * When firmwareGeometry finds no cylinders, words the reason by whether the drive has no bytes at
 * all or just too few.
 */
#include "platform/empty_drive.h"

#include "platform/firmware_geometry.h"

std::string whyNoTrack(std::uint64_t totalBytes, std::uint32_t bytesPerSector) {
    if (firmwareGeometry(totalBytes, bytesPerSector).Cylinders > 0) return {};
    if (totalBytes == 0) return "it is empty (0 bytes): it holds no sector to show";
    return "it holds " + std::to_string(totalBytes) + " bytes, less than one sector of " +
           std::to_string(bytesPerSector) + " bytes: it holds no sector to show";
}
