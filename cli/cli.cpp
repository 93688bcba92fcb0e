#include "cli/cli.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/error_line.h"
#include "cli/exit_codes.h"
#include "cli/shown_text.h"
#include "cli/typed_path.h"
#include "cli/usage_text.h"
#include "platform/drive_map.h"
#include "version.h"

namespace {

// A find given no drive whose pattern names a file that exists: the image
// was most likely meant, and the pattern forgotten before it. The machine's
// own disks are then not what to search.
void refuseAPatternThatIsAFile(const CommandLine& line) {
    if (line.command != Command::Find || !line.paths.empty() || !line.text) return;
    std::error_code error;
    if (line.text->empty() || !std::filesystem::exists(typedPath(*line.text), error)) return;
    throw UsageError("--text took " + *line.text +
                         " as the text to find, and no image or device is left to search: give "
                         "the text after --text, then " +
                         *line.text,
                     line.command);
}

int runCommand(const CommandLine& line, const WithDrives& withDrives, const CliStreams& streams) {
    refuseAPatternThatIsAFile(line);
    std::vector<std::string> driveMap;
    try {
        driveMap = resolveDriveMap(line.paths);
    } catch (const DriveMapError&) {
        throw UsageError(std::to_string(line.paths.size()) +
                             " images or devices given, but there are only " +
                             std::to_string(kMaxDrives) + " drives (0 to 3)",
                         line.command);
    }
    return withDrives(driveMap, line.mapFiles, [&](const MappedDrives& drives) {
        switch (*line.command) {
            case Command::Drives:
                return runDrivesCommand(drives, line.json, streams.out, streams.err);
            case Command::Dump:
                return runDumpCommand(drives, line, streams.out, streams.err);
            case Command::Scan:
                return runScanCommand(drives, line, streams.out, streams.err,
                                      streams.errIsTerminal);
            case Command::Explain:
                return runExplainCommand(drives, line, streams.out, streams.err);
            case Command::Parts:
                return runPartsCommand(drives, line, streams.out, streams.err);
            case Command::Find:
                return runFindCommand(drives, line, streams.out, streams.err,
                                      {streams.errIsTerminal, streams.outIsTerminal});
            case Command::Owner:
                return runOwnerCommand(drives, line, streams.out, streams.err,
                                       streams.errIsTerminal);
            case Command::Files:
                return runFilesCommand(drives, line, streams.out, streams.err);
            case Command::File:
                return runFileCommand(drives, line, streams.out, streams.err);
        }
        return kExitUsage;
    });
}

int run(const std::vector<std::string>& args, const WithDrives& withDrives,
        const CliStreams& streams) {
    try {
        const CommandLine line = parseCommandLine(args);
        if (line.help) {
            streams.out << helpText(line.command);
            return kExitOk;
        }
        if (line.version) {
            streams.out << "sectorview-cli " << kSectorViewVersion << '\n';
            return kExitOk;
        }
        if (line.json && streams.outCarriesJson) streams.outCarriesJson();
        return runCommand(line, withDrives, streams);
    } catch (const UsageError& error) {
        errorLine(streams.err) << shownReason(error.what()) << '\n'
                               << helpHint(error.helpCommand());
        return kExitUsage;
    } catch (const std::exception& error) {
        errorLine(streams.err) << shownReason(error.what()) << '\n';
        return kExitFailure;
    }
}

}  // namespace

int runCli(const std::vector<std::string>& args, const WithDrives& withDrives,
           const CliStreams& streams) {
    const int status = run(args, withDrives, streams);
    // Output that never arrived is no success: a full disk, a closed output.
    if (streams.out.flush()) return status;
    // outError may be an empty function, and 0 stands for an unknown cause; both lead to the
    // general wording below.
    const int error = streams.outError ? streams.outError() : 0;
    errorLine(streams.err) << "cannot write to standard output: "
                           << (error != 0 ? std::generic_category().message(error)
                                          : "the write failed")
                           << '\n';
    return kExitFailure;
}
