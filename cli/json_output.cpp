#include "cli/json_output.h"

#include "cli/shown_text.h"
#include "platform/code_page.h"

namespace {

std::string hexOf(std::string_view bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

// Every string of json that is no UTF-8 read as a name is.
void makeUtf8(nlohmann::ordered_json& json) {
    if (json.is_string()) {
        const auto& text = json.get_ref<const std::string&>();
        if (!encodingToUtf8(text, "UTF-8")) json = textForJson(text);
        return;
    }
    for (auto& item : json) makeUtf8(item);
}

}  // namespace

void putPath(nlohmann::ordered_json& json, const std::string& key, std::string_view path) {
    const std::string text = textForJson(path);
    json[key] = text;
    if (text != path) json[key + "bytes"] = hexOf(path);
}

std::string jsonText(const nlohmann::ordered_json& json, int indent) {
    try {
        return json.dump(indent);
    } catch (const nlohmann::json::type_error&) {
        // Only text the program did not write gets here: the rare slow path.
        nlohmann::ordered_json copy = json;
        makeUtf8(copy);
        return copy.dump(indent);
    }
}
