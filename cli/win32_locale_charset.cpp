// The character set of the command line's text on Windows: UTF-8 throughout,
// as the arguments come (wmain's UTF-16 made UTF-8), and a console is asked
// to show UTF-8, so names and result lines reach it whole whatever the ANSI
// code page lacks.
#include <windows.h>

#include "cli/shown_text.h"

void useLocaleCharset() {
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0 ||
        GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0) {
        SetConsoleOutputCP(CP_UTF8);
    }
}
