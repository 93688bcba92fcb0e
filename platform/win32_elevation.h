#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

// Opening the program again as administrator, for a disk Windows refuses to
// one without the right: the same program, the same arguments, through the
// consent prompt (ShellExecuteExW, verb "runas").

// One argument as CommandLineToArgvW reads it back unchanged: as it is when
// nothing in it would split or unquote it, else in quotes, with the
// backslashes before a quote or the closing quote doubled.
[[nodiscard]] std::wstring quotedArgument(const std::wstring& argument);
// The arguments so quoted, joined by spaces.
[[nodiscard]] std::wstring quotedArguments(const std::vector<std::wstring>& arguments);

// The request: program run as administrator with parameters, started in
// folder (the elevated program would otherwise start in the system folder,
// and relative paths would name other files), its process handle kept so
// the caller knows it started. The strings are only pointed to.
[[nodiscard]] SHELLEXECUTEINFOW elevationRequest(const std::wstring& program,
                                                 const std::wstring& parameters,
                                                 const std::wstring& folder, HWND owner);

enum class ElevationOutcome { Started, Declined, Failed };

struct Elevation {
    ElevationOutcome outcome;
    std::string reason;  // why it failed, in one line; empty otherwise
};

// What ShellExecuteExW is called through: the system's, or a test's double.
using ShellExecuteCall = BOOL(WINAPI*)(SHELLEXECUTEINFOW*);

// Asks for the program's own path, arguments and folder to run again as
// administrator; declining the prompt (ERROR_CANCELLED) is no failure.
[[nodiscard]] Elevation openAsAdministrator(HWND owner,
                                            ShellExecuteCall shellExecute = ::ShellExecuteExW);

// This program's path (GetModuleFileNameW) and its arguments as it was
// given them (GetCommandLineW), without the program's name.
[[nodiscard]] std::wstring ownProgramPath();
[[nodiscard]] std::vector<std::wstring> ownArguments();

// Whether opening path (a disk) is refused for want of rights.
[[nodiscard]] bool refusedForRights(const std::string& path);
