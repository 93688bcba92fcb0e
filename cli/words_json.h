#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "structures/model/structure.h"

// The checks and notes of a structure or a partition map in JSON, in
// English: each check as {id, name, passed, detail}, id its name for machines
// (checkIdName), which stays when the wording changes; the notes as strings.
[[nodiscard]] nlohmann::ordered_json checksJson(const std::vector<Check>& checks);
[[nodiscard]] nlohmann::ordered_json notesJson(const std::vector<Words>& notes);
