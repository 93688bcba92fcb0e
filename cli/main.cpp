// sectorview-cli: the sector viewer's drives, hex dump and boot signature
// scan on the command line. Read-only: nothing is ever opened for writing.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/fd_output.h"
#include "cli/shown_text.h"
#include "platform/linux_backend.h"

int main(int argc, char** argv) {
    // The user's locale names the character set of the terminal.
    useLocaleCharset();
    // The commands tell each drive's trouble themselves, so the backend keeps
    // its lines to itself. On a terminal polkit's text agent asks there for
    // a password udisks2 needs.
    const WithDrives linuxDrives = [](const std::vector<std::string>& driveMap,
                                      const std::vector<std::string>& mapFiles,
                                      const std::function<int(const MappedDrives&)>& command) {
        LinuxBackend backend(
            driveMap, {"sectorview-cli", std::cerr, false, PasswordAsker::Terminal, mapFiles});
        return command(MappedDrives{backend.device(), backend.directory()});
    };
    // Line-buffered on a terminal, block-buffered into a pipe or file; what
    // is held goes out before anything is said on standard error, so hits
    // and messages keep their order.
    FdOutputBuffer stdoutBuffer(STDOUT_FILENO);
    std::ostream out(&stdoutBuffer);
    std::cerr.tie(&out);
    const int status =
        runCli(std::vector<std::string>(argv, argv + argc), linuxDrives,
               {out, std::cerr, isatty(STDERR_FILENO) == 1,
                [&stdoutBuffer] { return stdoutBuffer.error(); }, isatty(STDOUT_FILENO) == 1});
    // The tie must not outlive out: standard error is flushed once more as
    // the program ends, after main's streams are gone.
    std::cerr.tie(nullptr);
    return status;
}
