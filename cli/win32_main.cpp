// sectorview-cli on Windows: the sector viewer's drives, hex dump and boot
// signature scan on the command line. Read-only: nothing is ever opened for
// writing.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/fd_output.h"
#include "cli/shown_text.h"
#include "cli/win32_text_sink.h"
#include "platform/win32_backend.h"
#include "platform/win32_text.h"

int wmain(int argc, wchar_t** argv) {
    // Bytes go out as written: no line end becomes CRLF, so a dump or --json
    // reads the same as on any other system.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    useLocaleCharset();
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(narrowToUtf8(argv[i]));

    // The commands tell each drive's trouble themselves, so the backend keeps
    // its lines to itself.
    const WithDrives windowsDrives = [](const std::vector<std::string>& driveMap,
                                        const std::vector<std::string>& mapFiles,
                                        const std::function<int(const MappedDrives&)>& command) {
        Win32Backend backend(driveMap, {"sectorview-cli", std::cerr, false, mapFiles});
        return command(MappedDrives{backend.device(), backend.directory()});
    };
    // UTF-16 to a console, the ANSI code page into a pipe or file (UTF-8 for
    // JSON). Line-buffered on a console, block-buffered into a pipe or file;
    // what is held goes out before anything is said on standard error, so
    // hits and messages keep their order. Standard error goes out at once
    // (std::cerr flushes after each write).
    Win32TextSink outText = standardTextSink(STD_OUTPUT_HANDLE, _fileno(stdout));
    Win32TextSink errText = standardTextSink(STD_ERROR_HANDLE, _fileno(stderr));
    const auto bufferingOf = [](const Win32TextSink& sink) {
        return sink.isConsole() ? FdOutputBuffer::Buffering::Line
                                : FdOutputBuffer::Buffering::Block;
    };
    FdOutputBuffer stdoutBuffer([&outText](std::string_view text) { return outText(text); },
                                bufferingOf(outText));
    FdOutputBuffer stderrBuffer([&errText](std::string_view text) { return errText(text); },
                                bufferingOf(errText));
    std::ostream out(&stdoutBuffer);
    std::streambuf* const cerrBuffer = std::cerr.rdbuf(&stderrBuffer);
    std::cerr.tie(&out);
    const int status = runCli(
        args, windowsDrives,
        {out, std::cerr, errText.isConsole(), [&stdoutBuffer] { return stdoutBuffer.error(); },
         outText.isConsole(), [&outText] { outText.carryUtf8(); }});
    out.flush();
    std::cerr.flush();
    // Neither may outlive main: standard error is flushed once more as the
    // program ends, after main's streams are gone.
    std::cerr.tie(nullptr);
    std::cerr.rdbuf(cerrBuffer);
    return status;
}
