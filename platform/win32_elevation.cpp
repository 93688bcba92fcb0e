#include "platform/win32_elevation.h"

#include <utility>

#include "platform/win32_calls.h"
#include "platform/win32_text.h"

std::wstring quotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there each stands doubled,
        // and one more makes the quote a character.
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');  // before the closing quote
    quoted.push_back(L'"');
    return quoted;
}

std::wstring quotedArguments(const std::vector<std::wstring>& arguments) {
    std::wstring line;
    for (const std::wstring& argument : arguments) {
        if (!line.empty()) line.push_back(L' ');
        line += quotedArgument(argument);
    }
    return line;
}

SHELLEXECUTEINFOW elevationRequest(const std::wstring& program, const std::wstring& parameters,
                                   const std::wstring& folder, HWND owner) {
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_NOCLOSEPROCESS;
    request.hwnd = owner;
    request.lpVerb = L"runas";
    request.lpFile = program.c_str();
    request.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    request.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    request.nShow = SW_SHOWNORMAL;
    return request;
}

std::wstring ownProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);  // cut short: a longer path
    }
}

std::vector<std::wstring> ownArguments() {
    std::vector<std::wstring> arguments;
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr) return arguments;
    for (int n = 1; n < count; ++n) arguments.emplace_back(words[n]);
    LocalFree(words);
    return arguments;
}

namespace {

std::wstring currentFolder() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return {};
    std::wstring folder(needed, L'\0');
    folder.resize(GetCurrentDirectoryW(needed, folder.data()));
    return folder;
}

}  // namespace

Elevation openAsAdministrator(HWND owner, ShellExecuteCall shellExecute) {
    const std::wstring program = ownProgramPath();
    const std::wstring parameters = quotedArguments(ownArguments());
    const std::wstring folder = currentFolder();
    SHELLEXECUTEINFOW request = elevationRequest(program, parameters, folder, owner);
    if (shellExecute(&request) == FALSE) {
        const DWORD code = GetLastError();
        if (code == ERROR_CANCELLED) return {ElevationOutcome::Declined, ""};
        return {ElevationOutcome::Failed, systemErrorText(code)};
    }
    // Only that it started matters: this program ends now.
    if (request.hProcess != nullptr) CloseHandle(request.hProcess);
    return {ElevationOutcome::Started, ""};
}

bool refusedForRights(const std::string& path) {
    Win32Calls& calls = systemWin32Calls();
    const DeviceHandle disk = calls.openExisting(widenUtf8(path), ReadAccess::Read,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
    if (disk != kInvalidHandle) {
        calls.closeHandle(disk);
        return false;
    }
    return calls.lastError() == ERROR_ACCESS_DENIED;
}
