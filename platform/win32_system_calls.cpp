// The Win32 calls of the backend, made. The only CreateFileW of the Windows
// backend is here, and asks for no access ReadAccess cannot name.
#include <windows.h>

#include "platform/win32_calls.h"

namespace {

static_assert(static_cast<DWORD>(ReadAccess::Read) == GENERIC_READ);
static_assert(kFileFlagNoBuffering == FILE_FLAG_NO_BUFFERING);
static_assert(kFileFlagBackupSemantics == FILE_FLAG_BACKUP_SEMANTICS);
static_assert(kFileShareDelete == FILE_SHARE_DELETE);
static_assert(kErrorAccessDenied == ERROR_ACCESS_DENIED);

HANDLE osHandle(DeviceHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

class SystemWin32Calls : public Win32Calls {
public:
    DeviceHandle openExisting(const std::wstring& path, ReadAccess access, std::uint32_t shareMode,
                              std::uint32_t flagsAndAttributes) override {
        HANDLE file = CreateFileW(path.c_str(), static_cast<DWORD>(access), shareMode, nullptr,
                                  OPEN_EXISTING, flagsAndAttributes, nullptr);
        return file == INVALID_HANDLE_VALUE ? kInvalidHandle : reinterpret_cast<DeviceHandle>(file);
    }

    bool deviceIoControl(DeviceHandle handle, std::uint32_t controlCode, const void* inBuffer,
                         std::uint32_t inSize, void* outBuffer, std::uint32_t outSize,
                         std::uint32_t& bytesReturned) override {
        DWORD returned = 0;
        const BOOL done =
            ::DeviceIoControl(osHandle(handle), controlCode, const_cast<void*>(inBuffer), inSize,
                              outBuffer, outSize, &returned, nullptr);
        bytesReturned = returned;
        return done != 0;
    }

    bool seek(DeviceHandle handle, std::uint64_t offset) override {
        LARGE_INTEGER to;
        to.QuadPart = static_cast<LONGLONG>(offset);
        return SetFilePointerEx(osHandle(handle), to, nullptr, FILE_BEGIN) != 0;
    }

    bool readFile(DeviceHandle handle, void* buffer, std::uint32_t length,
                  std::uint32_t& bytesRead) override {
        DWORD got = 0;
        const BOOL done = ::ReadFile(osHandle(handle), buffer, length, &got, nullptr);
        bytesRead = got;
        return done != 0;
    }

    std::optional<std::uint64_t> fileSize(DeviceHandle handle) override {
        LARGE_INTEGER size{};
        if (GetFileSizeEx(osHandle(handle), &size) == 0) return std::nullopt;
        return static_cast<std::uint64_t>(size.QuadPart);
    }

    std::uint32_t fileType(DeviceHandle handle) override { return GetFileType(osHandle(handle)); }

    bool closeHandle(DeviceHandle handle) override { return ::CloseHandle(osHandle(handle)) != 0; }

    std::uint32_t lastError() override { return GetLastError(); }
};

}  // namespace

Win32Calls& systemWin32Calls() {
    static SystemWin32Calls calls;
    return calls;
}
