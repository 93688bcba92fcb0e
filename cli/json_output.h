#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// JSON as the command line writes it. JSON text is UTF-8, while a file name
// is whatever bytes its folder holds: names are carried in UTF-8 read in the
// locale's charset, each byte that does not convert written \xHH, and their
// own bytes given beside them whenever that text is not those bytes.

// json[key] is the path's text; json[key + "bytes"] its bytes in hex too
// when the text differs from them, so a script can still open it.
void putPath(nlohmann::ordered_json& json, const std::string& key, std::string_view path);

// The JSON as text, indented by indent spaces (-1: one line). A string that
// is still no UTF-8 (a reason quoting a name) is written as a name is, never
// throws and never loses a byte from sight.
[[nodiscard]] std::string jsonText(const nlohmann::ordered_json& json, int indent = -1);
