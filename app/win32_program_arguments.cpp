// Windows hands main its arguments in the ANSI code page, where a path in
// another script is lost, so they are read again as the UTF-16 it keeps.
#include <windows.h>

#include "app/program_arguments.h"
#include "platform/win32_text.h"

std::vector<std::string> programArguments(int /*argc*/, char* /*argv*/[]) {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(narrowToUtf8(words[i]));
    LocalFree(words);
    return arguments;
}
