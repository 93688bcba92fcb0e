#include "disk/sector_reader.h"

int SectorReader::ReadSectors(std::uint32_t lba, std::uint32_t count, std::uint8_t* buffer) const {
    const DeviceHandle handle =
        device_.CreateFile(state_.DevicePath, kGenericRead, kFileShareRead, kOpenExisting, 0);
    if (handle == kInvalidHandle) return 0;

    OffsetHalves offset = splitOffset(std::uint64_t{lba} * state_.BytesPerSector);
    device_.SetFilePointer(handle, offset.low, &offset.high, kFileBegin);

    const std::uint32_t byteCount = count * state_.BytesPerSector;
    std::uint32_t bytesRead = 0;
    // A read that delivers fewer bytes than asked for counts as failed: the
    // rest of the buffer would show whatever it held before as disk data.
    const int ok = device_.ReadFile(handle, buffer, byteCount, &bytesRead);
    const int result = ok && bytesRead == byteCount ? 1 : 0;
    device_.CloseHandle(handle);
    return result;
}
