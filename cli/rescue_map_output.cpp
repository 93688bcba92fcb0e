/*
 * Decides whether a path may take a rescue map, and writes the map there. writeRescueMap empties
 * whatever file the path names without asking, so mapFileUsable has to be called first. Both tell
 * a failure on err and return false, which leaves the exit code to the caller.
 */
#include "cli/rescue_map_output.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "cli/error_line.h"
#include "cli/shown_text.h"
#include "cli/typed_path.h"
#include "platform/result/result.h"
#if defined(_WIN32)
#include "platform/win32_device_name.h"
#endif

namespace {

Result<void> mayTakeTheMap(const std::string& path, const MappedDrives& drives) {
    std::error_code error;
    const auto status = std::filesystem::status(typedPath(path), error);
    // A path that does not exist yet passes, as does a regular file; a folder, a pipe or a device
    // is refused.
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return Failure{"it is no regular file"};
#if defined(_WIN32)
    if (namesWindowsDevice(path)) return Failure{"it is no regular file"};
#endif
    for (const std::string& backing : drives.directory.backingPaths()) {
        // Compares the files themselves and not their spelling, so a link to a drive's image file
        // is caught too. Passing error keeps a map that does not exist yet from throwing.
        if (std::filesystem::equivalent(typedPath(path), typedPath(backing), error))
            return Failure{"it is " + shownPath(backing) +
                           ", a drive this program only ever reads"};
    }
    return {};
}

}  // namespace

bool mapFileUsable(const std::string& path, const MappedDrives& drives, std::ostream& err) {
    const Result<void> allowed = mayTakeTheMap(path, drives);
    if (!allowed) {
        errorLine(err) << "--map " << shownPath(path)
                       << " cannot take the map: " << allowed.reason() << '\n';
    }
    return allowed.ok();
}

bool writeRescueMap(const std::string& path, std::uint64_t deviceBytes,
                    const std::vector<ByteSpan>& spansRead, const UnreadableReport& unreadable,
                    std::uint32_t sectorBytes, std::string_view madeBy, std::ostream& err) {
    std::vector<UnreadableRun> runs;
    for (const auto& range : unreadable.ranges()) {
        // last is part of the range, hence the + 1: sectors 10 to 12 of 512 bytes become start
        // 5120 and length 1536.
        runs.push_back({range.first * sectorBytes, (range.last - range.first + 1) * sectorBytes,
                        range.reason});
    }
    std::ofstream file(typedPath(path), std::ios::binary | std::ios::trunc);
    file << formatRescueMap(deviceBytes, spansRead, runs, std::string(madeBy));
    // Closing writes out what is still buffered, so a full disk may show only now; the test of
    // file must come after it.
    file.close();
    if (file) return true;
    errorLine(err) << "cannot write the map " << shownPath(path) << ": "
                   << std::generic_category().message(errno) << '\n';
    return false;
}
