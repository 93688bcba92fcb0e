#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cli/fd_output.h"

// Where the command line's text goes on Windows, and in what form. The text
// is UTF-8 inside the program (the arguments came as UTF-16); a console
// takes it as UTF-16 (WriteConsoleW), so every name shows whole whatever
// the code page; a pipe or a file takes it in the ANSI code page, as the
// programs reading it there expect, or in UTF-8 as written once it is JSON.
//
// An FdOutputBuffer's sink: the buffer may end inside a character, whose
// first bytes then wait for the rest.
class Win32TextSink {
public:
    // Writes UTF-16 to a console: whether all of it went.
    using ConsoleWriter = std::function<bool(std::wstring_view text)>;

    // A console.
    explicit Win32TextSink(ConsoleWriter console);
    // A pipe or a file, in charset ("CP1252", "CP936").
    Win32TextSink(FdOutputBuffer::Sink bytes, std::string charset);

    [[nodiscard]] bool isConsole() const { return static_cast<bool>(console_); }
    // From now on the text is JSON: UTF-8 into a pipe or a file.
    void carryUtf8() { utf8_ = true; }

    // FdOutputBuffer::Sink: 0, or the errno of the failure.
    int operator()(std::string_view utf8);

private:
    int write(std::string_view whole);

    ConsoleWriter console_;
    FdOutputBuffer::Sink bytes_;
    std::string charset_;
    bool utf8_ = false;
    std::string pending_;  // a character's first bytes, until the rest comes
};

// The sink of a standard handle (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE) and
// its C file descriptor: a console when GetConsoleMode answers for it,
// else the file descriptor in the ANSI code page (GetACP).
[[nodiscard]] Win32TextSink standardTextSink(unsigned long standardHandle, int fd);
