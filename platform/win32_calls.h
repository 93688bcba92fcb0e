#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/device_api.h"

// The Win32 calls the Windows backend makes, behind one interface so that
// the tests can answer them as a disk would (tests/support/replayed_win32_calls.h);
// systemWin32Calls() makes them. Handles are the system's, kInvalidHandle
// for none.
//
// The one open there is takes ReadAccess, which has no value that writes:
// no caller can ask the system for more than to read, or to query.

enum class ReadAccess : std::uint32_t {
    None = 0,           // enough to ask what a file is
    Read = 0x80000000u  // GENERIC_READ
};

// Flags of the open beside its attributes.
inline constexpr std::uint32_t kFileFlagNoBuffering = 0x20000000u;
inline constexpr std::uint32_t kFileFlagBackupSemantics = 0x02000000u;
inline constexpr std::uint32_t kFileShareDelete = 0x4u;

// What the system's last error says when an open is refused.
inline constexpr std::uint32_t kErrorAccessDenied = 5;

class Win32Calls {
public:
    virtual ~Win32Calls() = default;

    // CreateFileW of an existing file or device, to read it or only query it.
    [[nodiscard]] virtual DeviceHandle openExisting(const std::wstring& path, ReadAccess access,
                                                    std::uint32_t shareMode,
                                                    std::uint32_t flagsAndAttributes) = 0;
    [[nodiscard]] virtual bool deviceIoControl(DeviceHandle handle, std::uint32_t controlCode,
                                               const void* inBuffer, std::uint32_t inSize,
                                               void* outBuffer, std::uint32_t outSize,
                                               std::uint32_t& bytesReturned) = 0;
    // Positions at offset bytes from the start.
    [[nodiscard]] virtual bool seek(DeviceHandle handle, std::uint64_t offset) = 0;
    [[nodiscard]] virtual bool readFile(DeviceHandle handle, void* buffer, std::uint32_t length,
                                        std::uint32_t& bytesRead) = 0;
    [[nodiscard]] virtual std::optional<std::uint64_t> fileSize(DeviceHandle handle) = 0;
    // GetFileType: FILE_TYPE_DISK, FILE_TYPE_CHAR, ...
    [[nodiscard]] virtual std::uint32_t fileType(DeviceHandle handle) = 0;
    virtual bool closeHandle(DeviceHandle handle) = 0;
    // GetLastError, right after a call that failed.
    [[nodiscard]] virtual std::uint32_t lastError() = 0;
};

// The calls as the system answers them.
[[nodiscard]] Win32Calls& systemWin32Calls();
