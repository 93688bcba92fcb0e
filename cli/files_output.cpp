/*
 * Words the answers about a sector's owner, a folder's entries and a file's runs, each as text and
 * as JSON. Both forms of an answer take the same finished structure, so nothing here reads a
 * drive. The text side passes names and reasons through the shown-text helpers, while the JSON
 * side writes paths with putPath and null for most values that are absent. Ranges arrive as a
 * start and a length and leave as a first and an inclusive last number.
 */
#include "cli/files_output.h"

#include <ctime>

#include "cli/json_output.h"
#include "cli/shown_text.h"

namespace {

// With no default in the switch, a compiler can warn when a new place lacks its word. The empty
// string is reached only by a value that is none of the enumerators.
const char* placeName(SectorPlace place) {
    switch (place) {
        case SectorPlace::OutsidePartitions:
            return "outside-partitions";
        case SectorPlace::InFileSystem:
            return "file-system";
        case SectorPlace::VolumeSlack:
            return "volume-slack";
        case SectorPlace::NoFileSystem:
            return "no-file-system";
    }
    return "";
}

const char* typeName(EntryType type) {
    switch (type) {
        case EntryType::File:
            return "file";
        case EntryType::Directory:
            return "directory";
        case EntryType::Link:
            return "link";
        case EntryType::Other:
            return "other";
    }
    return "";
}

// ls -l's first letter of each type.
char typeLetter(EntryType type) {
    switch (type) {
        case EntryType::File:
            return '-';
        case EntryType::Directory:
            return 'd';
        case EntryType::Link:
            return 'l';
        case EntryType::Other:
            return '?';
    }
    return '?';
}

// "2027-01-04 23:19:43" in UTC; "-" for a time the file system does not keep.
std::string timeText(std::int64_t seconds) {
    // Zero marks a time that was not kept, so it is caught before the conversion, which would
    // print 1970-01-01 00:00:00 for it. A value of 86400 gives 1970-01-02 00:00:00.
    if (seconds == 0) return "-";
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
#if defined(_WIN32)
    gmtime_s(&parts, &time);  // the same, arguments the other way round
#else
    gmtime_r(&time, &parts);
#endif
    // A four-digit year makes 19 characters, which fit with the closing zero.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Here an empty string means there is no value, and null says so to a JSON reader where "" could
// pass for a name.
nlohmann::ordered_json orNull(const std::string& text) {
    return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
}

// Joins the names with commas, as in "a, b (deleted name)". The mark belongs to a single name;
// whether the file itself is deleted is a separate flag that writeOwnerText prints.
std::string namesText(const SectorFile& file) {
    if (file.names.empty()) return "(no name)";
    std::string text;
    for (const FileName& name : file.names) {
        if (!text.empty()) text += ", ";
        text += shownPath(name.path);
        if (name.deleted) text += " (deleted name)";
    }
    return text;
}

// Whether any stream of the file still says where its bytes lie.
bool keepsRuns(const FileRuns& runs) {
    // A resident stream counts although it has no runs, because its bytes lie in its metadata
    // record. A file without streams gives false.
    for (const FileStream& stream : runs.streams)
        if (stream.resident || !stream.runs.empty()) return true;
    return false;
}

}  // namespace

// A range with first 100 and count 8 becomes 100 to 107. The count must be at least 1, or last
// would come before first. No ranges give an empty array, not null.
nlohmann::ordered_json unreadableJson(const std::vector<SectorRange>& ranges) {
    auto json = nlohmann::ordered_json::array();
    for (const SectorRange& range : ranges)
        json.push_back({{"first", range.first}, {"last", range.first + range.count - 1}});
    return json;
}

// Builds the first line from left to right, from partition to file system, unit and allocation,
// and returns early where the rest would have no meaning. The role and each file then follow on
// indented lines of their own.
void writeOwnerText(std::ostream& out, const SectorOwner& owner, const std::string& drive) {
    out << "Sector " << owner.lba << " of " << drive << ": ";
    if (!owner.partition) {
        out << "outside every partition (free space)\n";
        return;
    }
    const PartitionPlace& partition = *owner.partition;
    // A start of 2048 with 1000 sectors prints as 2048 to 3047.
    out << "partition " << partition.number << " (sectors " << partition.start << " to "
        << partition.start + partition.sectors - 1 << ")";
    // These two places end the line here, since no unit or file can be named for them. A sector in
    // the file system goes on below.
    switch (owner.place) {
        case SectorPlace::NoFileSystem:
            out << ", no file system read: " << shownReason(owner.problem) << '\n';
            return;
        case SectorPlace::VolumeSlack:
            out << ", " << owner.fileSystem
                << ", after the file system's last unit (volume slack)\n";
            return;
        default:
            break;
    }
    out << ", " << owner.fileSystem;
    if (owner.unit) out << ", " << owner.unitName << ' ' << *owner.unit;
    // The flag has three states: when it is absent nothing is printed, which is not the same as
    // "not in use".
    if (owner.allocated) out << (*owner.allocated ? " (in use)" : " (not in use)");
    out << '\n';
    if (owner.role) out << "  holds: " << shownPath(english(*owner.role)) << '\n';
    for (const SectorFile& file : owner.files) {
        out << (file.deleted ? "  deleted " : "  ") << (file.directory ? "folder: " : "file: ")
            << namesText(file) << ", entry " << file.metadataAddress;
        if (!file.stream.empty()) out << ", stream " << shownPath(file.stream);
        out << ", byte " << file.byteInFile << " of it\n";
    }
    // This case must come before the plain one below: when records were missed, the absence of a
    // file is not proven, and the firm wording would claim too much.
    if (owner.files.empty() && !owner.role && !owner.unreadable.empty() &&
        owner.place == SectorPlace::InFileSystem) {
        // The records that could not be read may be the very ones naming it.
        out << "  no file's data is known to lie here: the file system's records in the sectors "
               "that could not be read are unknown"
            << (owner.allocated.value_or(true) ? "" : " (unallocated)") << '\n';
    } else if (owner.files.empty() && !owner.role) {
        // An unknown allocation counts as in use here, so "(unallocated)" appears only when the
        // flag is present and false.
        out << "  no file's data lies here"
            << (owner.allocated.value_or(true) ? "" : " (unallocated)") << '\n';
    }
}

// Writes the same top-level keys whatever the place, so a reader need not test which exist: absent
// values are null and empty lists are [].
nlohmann::ordered_json ownerJson(const SectorOwner& owner) {
    nlohmann::ordered_json json{{"lba", owner.lba}, {"place", placeName(owner.place)}};
    json["partition"] = owner.partition
                            ? nlohmann::ordered_json{{"number", owner.partition->number},
                                                     {"start", owner.partition->start},
                                                     {"sectors", owner.partition->sectors}}
                            : nlohmann::ordered_json();
    json["filesystem"] = orNull(owner.fileSystem);
    json["unit"] = owner.unit
                       ? nlohmann::ordered_json{{"kind", owner.unitName}, {"number", *owner.unit}}
                       : nlohmann::ordered_json();
    json["allocated"] =
        owner.allocated ? nlohmann::ordered_json(*owner.allocated) : nlohmann::ordered_json();
    json["role"] =
        owner.role ? nlohmann::ordered_json(english(*owner.role)) : nlohmann::ordered_json();
    // Made an array from the start, because a default-constructed value would come out as null
    // when there are no files.
    auto files = nlohmann::ordered_json::array();
    for (const SectorFile& file : owner.files) {
        auto names = nlohmann::ordered_json::array();
        for (const FileName& name : file.names) {
            nlohmann::ordered_json entry;
            putPath(entry, "path", name.path);
            entry["deleted"] = name.deleted;
            names.push_back(entry);
        }
        // A braced list of pairs that each begin with a string becomes an object, so this adds one
        // object per file.
        files.push_back({{"entry", file.metadataAddress},
                         {"names", names},
                         {"stream", orNull(file.stream)},
                         {"attributetype", file.attributeType},
                         {"attributeid", file.attributeId},
                         {"offset", file.byteInFile},
                         {"deleted", file.deleted},
                         {"directory", file.directory}});
    }
    json["files"] = files;
    json["problem"] = orNull(owner.problem);
    json["unreadable"] = unreadableJson(owner.unreadable);
    return json;
}

void writeListingText(std::ostream& out, const DirectoryListing& listing) {
    for (const DirectoryEntry& entry : listing.entries) {
        char line[96];
        // The name stays out of the fixed buffer because its length has no limit here. The rest
        // fits: two 64-bit numbers take at most 20 digits each and the time at most 31 characters,
        // 78 in all with the letter and spaces. The casts match %llu on platforms where 64-bit
        // types differ.
        std::snprintf(line, sizeof line, "%c %10llu %12llu  %s  ", typeLetter(entry.type),
                      static_cast<unsigned long long>(entry.metadataAddress),
                      static_cast<unsigned long long>(entry.size),
                      timeText(entry.modified).c_str());
        out << line << shownPath(entry.name) << (entry.deleted ? "  (deleted)" : "") << '\n';
    }
}

nlohmann::ordered_json listingJson(const DirectoryListing& listing) {
    nlohmann::ordered_json json;
    putPath(json, "path", listing.path);
    auto entries = nlohmann::ordered_json::array();
    for (const DirectoryEntry& entry : listing.entries) {
        nlohmann::ordered_json item;
        putPath(item, "name", entry.name);
        item["entry"] = entry.metadataAddress;
        item["type"] = typeName(entry.type);
        item["size"] = entry.size;
        // Stays in raw seconds, zero included, where the text form shows a date or "-".
        item["modified"] = entry.modified;
        item["deleted"] = entry.deleted;
        entries.push_back(item);
    }
    json["entries"] = entries;
    json["unreadable"] = unreadableJson(listing.unreadable);
    return json;
}

void writeRunsText(std::ostream& out, const FileRuns& runs) {
    out << shownPath(runs.path) << ": " << typeName(runs.type) << ", entry " << runs.metadataAddress
        << ", " << runs.size << " bytes" << (runs.allocated ? "" : ", deleted") << '\n';
    out << "  modified " << timeText(runs.times.modified) << ", accessed "
        << timeText(runs.times.accessed) << ", changed " << timeText(runs.times.changed)
        << ", created " << timeText(runs.times.created) << " (UTC)\n";
    // The metadata now describes another file, so any runs listed from it would not be this
    // file's. That is why this returns before the streams.
    if (runs.metadataReused) {
        out << "  deleted, and its metadata has been reused by another file since: no runs\n";
        return;
    }
    // Only a note: the streams are still listed below with their names and sizes, though without
    // runs.
    if (!runs.allocated && !keepsRuns(runs))
        out << "  deleted, and its file system kept none of its runs\n";
    for (const FileStream& stream : runs.streams) {
        out << "  stream " << (stream.name.empty() ? "(unnamed)" : shownPath(stream.name)) << ", "
            << stream.size << " bytes";
        if (stream.resident) {
            out << ": resident in its MFT record, in no sectors of its own\n";
            continue;
        }
        out << '\n';
        for (const FileRun& run : stream.runs) {
            // A run at byte 4096 with 8192 bytes prints as 4096 to 12287; the next run in the file
            // would start at 12288.
            out << "    bytes " << run.byteInFile << " to " << run.byteInFile + run.bytes - 1
                << ": ";
            // A sparse run has no place on the drive, so its sector fields are not printed.
            if (run.kind == RunKind::Sparse) {
                out << "sparse, in no sectors\n";
            } else {
                out << "sectors " << run.firstSector << " to " << run.firstSector + run.sectors - 1
                    << " (" << run.sectors << ")\n";
            }
        }
    }
}

// Unlike the text form, this does not stop at reused metadata: it sets "reused" and still writes
// whatever streams the structure holds.
nlohmann::ordered_json runsJson(const FileRuns& runs) {
    nlohmann::ordered_json json;
    putPath(json, "path", runs.path);
    json["entry"] = runs.metadataAddress;
    json["type"] = typeName(runs.type);
    json["size"] = runs.size;
    json["times"] = {{"modified", runs.times.modified},
                     {"accessed", runs.times.accessed},
                     {"changed", runs.times.changed},
                     {"created", runs.times.created}};
    json["allocated"] = runs.allocated;
    // Only a deleted file can have its metadata reused.
    if (!runs.allocated) json["reused"] = runs.metadataReused;
    auto streams = nlohmann::ordered_json::array();
    for (const FileStream& stream : runs.streams) {
        auto list = nlohmann::ordered_json::array();
        for (const FileRun& run : stream.runs) {
            // A sparse run keeps the keys "first" and "sectors" but sets them to null, so that it
            // cannot be taken for a run at sector 0.
            const bool sparse = run.kind == RunKind::Sparse;
            list.push_back({{"offset", run.byteInFile},
                            {"bytes", run.bytes},
                            {"sparse", sparse},
                            {"first", sparse ? nlohmann::ordered_json()
                                             : nlohmann::ordered_json(run.firstSector)},
                            {"sectors", sparse ? nlohmann::ordered_json()
                                               : nlohmann::ordered_json(run.sectors)}});
        }
        streams.push_back({{"name", orNull(stream.name)},
                           {"size", stream.size},
                           {"resident", stream.resident},
                           {"runs", list}});
    }
    json["streams"] = streams;
    json["unreadable"] = unreadableJson(runs.unreadable);
    return json;
}
