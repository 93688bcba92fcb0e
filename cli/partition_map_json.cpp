/*
 * Builds the JSON form of a partition map. partitionMapJson fills one table object, takes each
 * partition from partitionJson and volumes from fileSystemJson, and wraps the result under
 * "partitiontable". The objects are ordered_json, which keeps insertion order, so the order of the
 * assignments is the order of the keys in the output. Some facts that are not known leave their
 * key out, others are written as null; a script reading the output sees the difference.
 */
#include "cli/partition_map_json.h"

#include "cli/json_output.h"
#include "cli/words_json.h"

namespace {

// The attribute bits as sfdisk names them: the three defined ones by name,
// then "GUID:" and the numbers of the type-specific bits 48 to 63 set.
std::string sfdiskAttributes(std::uint64_t attributes) {
    // Words are joined by spaces and bit numbers by commas: with bits 0, 2, 48 and 63 set the
    // result is "RequiredPartition LegacyBIOSBootable GUID:48,63". Bits 3 to 47 add nothing.
    std::string text;
    const auto add = [&text](const std::string& word) { text += (text.empty() ? "" : " ") + word; };
    if (attributes & 1) add("RequiredPartition");
    if (attributes & 2) add("NoBlockIOProtocol");
    if (attributes & 4) add("LegacyBIOSBootable");
    std::string guidBits;
    for (int bit = 48; bit < 64; ++bit) {
        if ((attributes >> bit) & 1)
            guidBits += (guidBits.empty() ? "" : ",") + std::to_string(bit);
    }
    if (!guidBits.empty()) add("GUID:" + guidBits);
    return text;
}

nlohmann::ordered_json textOrNull(const std::string& text) {
    return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
}

nlohmann::ordered_json partitionJson(const PartitionMap& map, const MapPartition& partition) {
    nlohmann::ordered_json json{
        {"start", partition.start}, {"size", partition.sectors}, {"type", partition.type}};
    // GPT alone gets uuid, name and attrs here; the bootable key belongs to the other labels, so a
    // GPT partition never carries it.
    if (map.label == "gpt") {
        json["uuid"] = partition.uuid;
        if (!partition.name.empty()) json["name"] = partition.name;  // as sfdisk: none when empty
        if (partition.attributes != 0) json["attrs"] = sfdiskAttributes(partition.attributes);
    } else if (partition.bootable) {
        json["bootable"] = true;  // sfdisk leaves the key out when it is false
    }
    json["number"] = partition.number;
    json["typename"] = partition.typeName;
    // An extended partition holds the EBR chain, never a volume: no key.
    if (!partition.extended) json["filesystem"] = fileSystemJson(partition.fileSystem);
    return json;
}

}  // namespace

nlohmann::ordered_json fileSystemJson(const FileSystemInfo& fileSystem) {
    // A kind that is empty together with a problem still gives an object, with "type" null, so the
    // reason is not lost.
    if (fileSystem.kind.empty() && !fileSystem.problem) return nullptr;
    nlohmann::ordered_json json{{"type", textOrNull(fileSystem.kind)},
                                {"label", textOrNull(fileSystem.label)},
                                {"uuid", textOrNull(fileSystem.uuid)},
                                {"version", textOrNull(fileSystem.version)},
                                {"usage", textOrNull(fileSystem.usage)}};
    if (fileSystem.problem) json["problem"] = english(*fileSystem.problem);
    return json;
}

nlohmann::ordered_json partitionMapJson(const PartitionMap& map, const std::string& device) {
    nlohmann::ordered_json table;
    table["label"] =
        map.label.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(map.label);
    if (!map.id.empty()) table["id"] = map.id;
    putPath(table, "device", device);
    table["unit"] = "sectors";
    if (map.firstLba) table["firstlba"] = *map.firstLba;
    if (map.lastLba) table["lastlba"] = *map.lastLba;
    table["sectorsize"] = map.sectorSize;
    // Starting from array() makes a map without partitions give [] here; a default-constructed
    // value would come out as null.
    nlohmann::ordered_json partitions = nlohmann::ordered_json::array();
    for (const MapPartition& partition : map.partitions) {
        partitions.push_back(partitionJson(map, partition));
    }
    table["partitions"] = std::move(partitions);
    if (map.volume) table["filesystem"] = fileSystemJson(*map.volume);
    if (map.label == "gpt") table["entriesfrom"] = std::string(copyName(map.entriesFrom));
    table["checks"] = checksJson(map.checks);
    table["notes"] = notesJson(map.notes);
    return {{"partitiontable", std::move(table)}};
}
