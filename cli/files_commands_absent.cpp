// owner, files and file where the build has no file system reader: each
// says so in one line and fails, as a command that cannot be done does.
#include "cli/commands.h"
#include "cli/error_line.h"
#include "cli/exit_codes.h"

namespace {

int absent(std::ostream& err) {
    errorLine(err) << "owner, files and file read file systems, which this build cannot yet\n";
    return kExitFailure;
}

}  // namespace

int runOwnerCommand(const MappedDrives&, const CommandLine&, std::ostream&, std::ostream& err,
                    bool) {
    return absent(err);
}

int runFilesCommand(const MappedDrives&, const CommandLine&, std::ostream&, std::ostream& err) {
    return absent(err);
}

int runFileCommand(const MappedDrives&, const CommandLine&, std::ostream&, std::ostream& err) {
    return absent(err);
}
