#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "files/file_answers.h"

// The answers of owner, files and file, as text for a person and as JSON
// for a script. drive names the drive as messages do.

void writeOwnerText(std::ostream& out, const SectorOwner& owner, const std::string& drive);
[[nodiscard]] nlohmann::ordered_json ownerJson(const SectorOwner& owner);

// One line per entry, as ls -l shows a folder: type, entry number, size,
// modified, name; a deleted entry says so.
void writeListingText(std::ostream& out, const DirectoryListing& listing);
[[nodiscard]] nlohmann::ordered_json listingJson(const DirectoryListing& listing);

void writeRunsText(std::ostream& out, const FileRuns& runs);
[[nodiscard]] nlohmann::ordered_json runsJson(const FileRuns& runs);

// The unreadable sectors as {"first", "last"} objects.
[[nodiscard]] nlohmann::ordered_json unreadableJson(const std::vector<SectorRange>& ranges);
