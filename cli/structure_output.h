#pragma once

#include <ostream>

#include <nlohmann/json.hpp>

#include "structures/model/structure.h"

// A decoded structure as explain prints it: a table of fields for people, or
// JSON for programs.

// The decoding size, the fields (name, offset, length, raw bytes, meaning;
// long raw runs cut short), the checks and the notes, one per line.
void writeStructureText(std::ostream& out, const Structure& structure);

// kind (a volume's start by the volume's kind: "xfs", "luks"), copy (null
// for unknown), sectorsize, fields (raw in full, target where a field
// points), checks and notes; at a volume's start, "volume" as parts --json
// gives its "filesystem".
[[nodiscard]] nlohmann::ordered_json structureJson(const Structure& structure);
