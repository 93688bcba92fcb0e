#include "cli/commands.h"
#include "cli/error_line.h"
#include "cli/exit_codes.h"
#include "cli/files_output.h"
#include "cli/json_output.h"
#include "cli/shown_text.h"
#include "disk/sector_reader.h"
#include "files/drive_files.h"
#include "structures/model/reader_sector_source.h"

namespace {

// Runs answer over the selected drive's files, printing it as text or JSON.
template <class Answer, class Text, class Json>
int answerAbout(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                std::ostream& err, Answer answer, Text text, Json json) {
    const auto selected = selectDrive(drives, line.drive, err);
    if (!selected) return kExitFailure;
    const DriveState& state = selected->state;
    const std::string drive = describeDrive(drives, state.DevicePath);
    const SectorReader reader(drives.device, state);
    const ReaderSectorSource source(reader, state.BytesPerSector, selected->sectors);
    DriveFiles files(source);
    const auto result = answer(files);
    if (!result) {
        errorLine(err) << shownReason(result.reason()) << " (partition " << *line.partition
                       << " of " << drive << ")\n";
        // No answer for want of sectors is said as every answer missing some is.
        const std::vector<SectorRange> unreadable = files.unreadable();
        return unreadable.empty() ? kExitFailure : finishedExit(unreadable, drive, err);
    }
    if (line.json) {
        nlohmann::ordered_json object{{"drive", state.DevicePath}, {"partition", *line.partition}};
        object.update(json(*result));
        out << jsonText(object, 2) << '\n';
    } else {
        text(out, *result);
    }
    if (!out) return kExitFailure;
    return finishedExit(result->unreadable, drive, err);
}

}  // namespace

int runFilesCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                    std::ostream& err) {
    return answerAbout(
        drives, line, out, err,
        [&](DriveFiles& files) {
            return files.listDirectory(*line.partition, line.volumePath, line.deleted);
        },
        writeListingText, listingJson);
}

int runFileCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                   std::ostream& err) {
    return answerAbout(
        drives, line, out, err,
        [&](DriveFiles& files) {
            // A name the path does not lead to may still be a deleted entry
            // of its folder, answered by its own metadata.
            Result<FileRuns> runs = files.runsOf(*line.partition, line.volumePath);
            if (runs) return runs;
            Result<FileRuns> deleted = files.runsOfDeleted(*line.partition, line.volumePath);
            return deleted ? deleted : runs;
        },
        writeRunsText, runsJson);
}
