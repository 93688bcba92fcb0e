#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "disk/drive_state.h"
#include "platform/device_api.h"

// Finding out which of the drives 0 to 3 answer, and with what geometry.

// Geometry and capacity of one probed drive. Cylinders holds only the low 32
// bits of the reported count; TotalBytes is computed from the full count.
struct DriveRecord : DriveGeometry {
    std::int64_t TotalBytes = 0;
};

// What the probe found: one record per drive number, and the drive number of
// each drive-list position. Entries of drives that did not answer stay zero.
struct ProbeResults {
    std::array<DriveRecord, 4> DriveSlots{};
    std::array<std::uint8_t, 4> ListToDrive{};
};

// The probe's only contact with the user interface. A window shows the
// drives in a list; the command line only collects them.
class ProbeView {
public:
    virtual ~ProbeView() = default;
    // A drive that answered, appended after those listed before it.
    virtual void listDrive(const std::string& devicePath) = 0;
    // Marks a list position as the current one; selects nothing by itself.
    virtual void markDrive(int listPosition) = 0;
    // Modal: returns when the user has read it.
    virtual void showWarning(const std::string& text, const std::string& caption) = 0;
    // Makes the drive at the marked position the selected one.
    virtual void selectMarkedDrive() = 0;
};

inline constexpr const char* kCapacityWarningText = "该盘容量过大，程序未能处理高位数据！";
inline constexpr const char* kCapacityWarningCaption = "警告";

// Asks path for its geometry, falling back to the media-types request when the
// geometry request fails. Non-zero when the last request sent succeeded, with
// geometry filled; 0 with geometry untouched otherwise. A media-types reply
// without an entry counts as success and records an all-zero geometry: the
// reply buffer is cleared first, so nothing unwritten is ever read.
[[nodiscard]] int QueryDriveGeometry(DeviceApi& device, const char* path, DiskGeometry& geometry);

// Asks path for its length in bytes, the sectors after its last whole
// cylinder included. Non-zero with length filled when the request succeeded;
// 0 with length untouched otherwise.
[[nodiscard]] int queryDriveLength(DeviceApi& device, const char* path, std::int64_t& length);

// (Cylinders × TracksPerCylinder) × SectorsPerTrack × BytesPerSector with the
// full 64-bit cylinder count, each product modulo 2^64.
[[nodiscard]] std::int64_t totalBytesOf(const DiskGeometry& geometry);

// What the probe records of a drive's answer.
[[nodiscard]] DriveRecord recordOf(const DiskGeometry& geometry);

// Probes drives 0 to 3 in order, fills results, lists each answering drive in
// view and, when any answered, marks list position 0 and selects it. Drives that cannot be opened
// or answer neither request are skipped without a message.
void EnumerateDrives(DeviceApi& device, ProbeResults& results, ProbeView& view);
