#include "cli/partition_map_json.h"

namespace {

nlohmann::ordered_json partitionJson(const PartitionMap& map, const MapPartition& partition) {
    nlohmann::ordered_json json{
        {"start", partition.start}, {"size", partition.sectors}, {"type", partition.type}};
    if (map.label == "gpt") {
        json["uuid"] = partition.uuid;
        json["name"] = partition.name;
    } else if (partition.bootable) {
        json["bootable"] = true;  // sfdisk leaves the key out when it is false
    }
    json["number"] = partition.number;
    json["typename"] = partition.typeName;
    if (!partition.extended) {
        json["filesystem"] = {{"type", partition.fileSystem.kind},
                              {"label", partition.fileSystem.label},
                              {"uuid", partition.fileSystem.uuid}};
    }
    return json;
}

}  // namespace

nlohmann::ordered_json partitionMapJson(const PartitionMap& map, const std::string& device) {
    nlohmann::ordered_json table;
    table["label"] =
        map.label.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(map.label);
    if (!map.id.empty()) table["id"] = map.id;
    table["device"] = device;
    table["unit"] = "sectors";
    if (map.firstLba) table["firstlba"] = *map.firstLba;
    if (map.lastLba) table["lastlba"] = *map.lastLba;
    table["sectorsize"] = map.sectorSize;
    nlohmann::ordered_json partitions = nlohmann::ordered_json::array();
    for (const MapPartition& partition : map.partitions) {
        partitions.push_back(partitionJson(map, partition));
    }
    table["partitions"] = std::move(partitions);
    if (map.label == "gpt") table["entriesfrom"] = std::string(copyName(map.entriesFrom));
    nlohmann::ordered_json checks = nlohmann::ordered_json::array();
    for (const Check& check : map.checks) {
        checks.push_back(
            {{"name", check.name}, {"passed", check.passed}, {"detail", check.detail}});
    }
    table["checks"] = std::move(checks);
    table["notes"] = map.notes;
    return {{"partitiontable", std::move(table)}};
}
