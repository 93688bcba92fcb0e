/*
 * Builds JSON arrays from checks and notes, one element per entry in the order given, with their
 * wording passed through english().
 */
#include "cli/words_json.h"

nlohmann::ordered_json checksJson(const std::vector<Check>& checks) {
    // Starts as an array, not the default null, so no checks gives [].
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const Check& check : checks) {
        // Pairs led by a string become an object; ordered_json keeps its keys in this order.
        json.push_back({{"id", checkIdName(check.id)},
                        {"name", english(check.name)},
                        {"passed", check.passed},
                        {"detail", english(check.detail)}});
    }
    return json;
}

nlohmann::ordered_json notesJson(const std::vector<Words>& notes) {
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const Words& note : notes) json.push_back(english(note));
    return json;
}
