/*
 * Asks drives for their geometry or length through the device API and records what they answer.
 * EnumerateDrives tries the drive numbers in turn, turns each good reply into a record and reports
 * it to the view. A query opens the drive itself, sends its requests and closes the handle,
 * holding the API's call lock from before the open until it returns. Output arguments are written
 * only on success.
 */
#include "disk/drive_probe.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "disk/drive_state.h"

namespace {

// Runs inside QueryDriveGeometry, on its open handle and under its lock, so it neither locks nor
// closes. Geometry is written only when the request succeeded.
int queryMediaTypes(DeviceApi& device, DeviceHandle handle, DiskGeometry& geometry) {
    std::vector<std::uint8_t> reply(kMediaTypesReplySize, 0);
    std::uint32_t bytesReturned = 0;
    const int ok = device.DeviceIoControl(handle, kIoctlStorageGetMediaTypesEx, nullptr, 0,
                                          reply.data(), kMediaTypesReplySize, &bytesReturned);
    if (ok) {
        DiskMediaInfo first;
        // Copied out rather than cast in place, since an offset into a byte buffer need not be
        // aligned for DiskMediaInfo.
        std::memcpy(&first, reply.data() + kMediaTypesEntryOffset, sizeof first);
        geometry.Cylinders = first.Cylinders;
        geometry.TracksPerCylinder = first.TracksPerCylinder;
        geometry.SectorsPerTrack = first.SectorsPerTrack;
        geometry.BytesPerSector = first.BytesPerSector;
    }
    return ok;
}

}  // namespace

int QueryDriveGeometry(DeviceApi& device, const char* path, DiskGeometry& geometry) {
    const std::scoped_lock calls(device.callsLock());
    const DeviceHandle handle =
        device.CreateFile(path, kGenericRead, kFileShareRead | kFileShareWrite, kOpenExisting, 0);
    if (handle == kInvalidHandle) return 0;

    // The reply goes to a local so that a failed request leaves the caller's
    // record untouched.
    DiskGeometry reply;
    std::uint32_t bytesReturned = 0;
    int ok = device.DeviceIoControl(handle, kIoctlDiskGetDriveGeometry, nullptr, 0, &reply,
                                    sizeof reply, &bytesReturned);
    if (!ok) ok = queryMediaTypes(device, handle, reply);
    if (ok) geometry = reply;
    device.CloseHandle(handle);
    return ok;
}

int queryDriveLength(DeviceApi& device, const char* path, std::int64_t& length) {
    const std::scoped_lock calls(device.callsLock());
    const DeviceHandle handle =
        device.CreateFile(path, kGenericRead, kFileShareRead | kFileShareWrite, kOpenExisting, 0);
    if (handle == kInvalidHandle) return 0;
    LengthInformation reply;
    std::uint32_t bytesReturned = 0;
    const int ok = device.DeviceIoControl(handle, kIoctlDiskGetLengthInfo, nullptr, 0, &reply,
                                          sizeof reply, &bytesReturned);
    if (ok) length = reply.Length;
    device.CloseHandle(handle);
    return ok;
}

// Starting from a 64-bit unsigned factor keeps every product 64-bit and lets it wrap without
// undefined behaviour. 1000 cylinders × 255 × 63 × 512 gives 8225280000, more than 32 bits hold.
std::int64_t totalBytesOf(const DiskGeometry& geometry) {
    std::uint64_t total = static_cast<std::uint64_t>(geometry.Cylinders);
    total *= geometry.TracksPerCylinder;
    total *= geometry.SectorsPerTrack;
    total *= geometry.BytesPerSector;
    return static_cast<std::int64_t>(total);
}

DriveRecord recordOf(const DiskGeometry& geometry) {
    DriveRecord record;
    record.Cylinders = static_cast<std::uint32_t>(geometry.Cylinders);
    record.TracksPerCylinder = geometry.TracksPerCylinder;
    record.SectorsPerTrack = geometry.SectorsPerTrack;
    record.BytesPerSector = geometry.BytesPerSector;
    record.TotalBytes = totalBytesOf(geometry);
    return record;
}

void EnumerateDrives(DeviceApi& device, ProbeResults& results, ProbeView& view) {
    int count = 0;
    for (int n = 0; n < kDriveCount; ++n) {
        DiskGeometry geometry;
        if (!QueryDriveGeometry(device, drivePathOf(n), geometry)) continue;

        view.listDrive(drivePathOf(n));
        results.DriveSlots[n] = recordOf(geometry);
        // Only the low 32 bits of the cylinder count are kept; a positive
        // high half is the one sign of what is lost.
        const auto cylinders = static_cast<std::uint64_t>(geometry.Cylinders);
        // A count of 0x100000005 has high half 1 and is recorded as 5 cylinders, so it warns.
        if (static_cast<std::int32_t>(cylinders >> 32) > 0) {
            view.showWarning(kCapacityWarningText, kCapacityWarningCaption);
        }
        // Here count is the list position of the drive just listed. If only drives 0 and 2 answer,
        // ListToDrive starts 0, 2 while their records sit in slots 0 and 2.
        results.ListToDrive[count] = static_cast<std::uint8_t>(n);
        ++count;
    }
    if (count > 0) {
        // Marking comes first because selectMarkedDrive acts on the marked position.
        view.markDrive(0);
        view.selectMarkedDrive();
    }
}
