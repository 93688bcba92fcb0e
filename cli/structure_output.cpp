/*
 * Renders a decoded Structure either as text for people or as a JSON object, with names, meanings
 * and notes put through english() or the shared JSON helpers. The text table cuts long raw runs
 * and lists the top-level fields, while the JSON keeps the runs whole and descends into each
 * field's children. The scan command also takes its hits' kind and copy from structureJson, so
 * renaming those keys changes its output too.
 */
#include "cli/structure_output.h"

#include <algorithm>
#include <iomanip>
#include <string>

#include "cli/check_line.h"
#include "cli/partition_map_json.h"
#include "cli/words_json.h"

namespace {

// Raw runs longer than this many bytes are shown by their first bytes and
// length in the table; the JSON keeps them whole.
constexpr std::uint32_t kShownRawBytes = 8;

// raw holds two hex digits per byte with a space between bytes, so eight bytes take 8 * 3 - 1 = 23
// characters; the cut falls just before the next space.
std::string shownRaw(const Field& field) {
    if (field.length <= kShownRawBytes) return field.raw;
    return field.raw.substr(0, kShownRawBytes * 3 - 1) + " …";
}

void writeFields(std::ostream& out, const std::vector<Field>& fields) {
    // Starts at the length of the heading "Field", so the column fits its heading when the names
    // are shorter.
    std::size_t nameWidth = 5;
    for (const Field& field : fields) nameWidth = std::max(nameWidth, english(field.name).size());
    // Fits the widest cut run: 23 characters, a space and the ellipsis make 25 columns, and the
    // 26th parts it from the meaning.
    const std::size_t rawWidth = kShownRawBytes * 3 + 2;
    out << std::left << std::setw(7) << "Offset" << std::setw(5) << "Len"
        << std::setw(static_cast<int>(nameWidth + 2)) << "Field"
        << std::setw(static_cast<int>(rawWidth)) << "Raw"
        << "Meaning\n"
        << std::right;
    for (const Field& field : fields) {
        out << std::left << std::setw(7) << field.offset << std::setw(5) << field.length
            << std::setw(static_cast<int>(nameWidth + 2)) << english(field.name);
        // The ellipsis is one column but three bytes.
        const std::string raw = shownRaw(field);
        // setw would count bytes, so the padding is worked out by hand. A cut run has 23 + 1 + 3 =
        // 27 bytes, less 2 gives 25 columns and one space of padding. A run wider than the column
        // still gets one space, and the unsigned subtraction cannot wrap.
        const std::size_t columns = raw.size() - (field.length > kShownRawBytes ? 2 : 0);
        out << raw << std::string(rawWidth > columns ? rawWidth - columns : 1, ' ')
            << english(field.meaning);
        if (field.target) out << " (sector " << *field.target << ')';
        out << std::right << '\n';
    }
}

}  // namespace

void writeStructureText(std::ostream& out, const Structure& structure) {
    if (!structure.fields.empty()) {
        out << "Decoded in " << structure.sectorSize << "-byte sectors.\n\n";
        writeFields(out, structure.fields);
    }
    if (!structure.checks.empty()) out << '\n';
    for (const Check& check : structure.checks) {
        out << checkLine(check) << '\n';
    }
    if (!structure.notes.empty()) out << '\n';
    for (const Words& note : structure.notes) out << "Note: " << english(note) << '\n';
}

namespace {

// "target" and "fields" are left out when there is nothing to say, not written as null or empty,
// so a reader must test for the key. Children are built by the same function, to whatever depth
// they nest.
nlohmann::ordered_json fieldJson(const Field& field) {
    nlohmann::ordered_json json{{"name", english(field.name)},
                                {"offset", field.offset},
                                {"length", field.length},
                                {"raw", field.raw},
                                {"meaning", english(field.meaning)}};
    if (field.target) json["target"] = *field.target;
    if (!field.children.empty()) {
        json["fields"] = nlohmann::ordered_json::array();
        for (const Field& child : field.children) json["fields"].push_back(fieldJson(child));
    }
    return json;
}

}  // namespace

nlohmann::ordered_json structureJson(const Structure& structure) {
    nlohmann::ordered_json json;
    json["kind"] = kindName(structure);
    // Both branches are wrapped as JSON values because the conditional operator needs one common
    // type.
    json["copy"] = structure.kind == StructureKind::Unknown
                       ? nlohmann::ordered_json(nullptr)
                       : nlohmann::ordered_json(copyName(structure.copy));
    json["sectorsize"] = structure.sectorSize;
    json["fields"] = nlohmann::ordered_json::array();
    for (const Field& field : structure.fields) json["fields"].push_back(fieldJson(field));
    json["checks"] = checksJson(structure.checks);
    json["notes"] = notesJson(structure.notes);
    if (structure.volume) json["volume"] = fileSystemJson(*structure.volume);
    return json;
}
