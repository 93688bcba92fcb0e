#include "structures/volumes/boot_copies.h"

#include <algorithm>

std::optional<std::vector<std::uint8_t>> readBytes(const SectorSource& source, std::uint64_t lba,
                                                   std::uint64_t byteCount) {
    const std::uint32_t size = source.sectorSize();
    if (size == 0) return std::nullopt;
    const std::uint64_t sectors = (byteCount + size - 1) / size;
    if (sectors == 0 || sectors > 4096) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!source.read(lba, static_cast<std::uint32_t>(sectors), bytes, why)) return std::nullopt;
    bytes.resize(byteCount);
    return bytes;
}

namespace {

std::string checkName(Copy self) {
    return self == Copy::Primary ? "against the backup" : "against the primary";
}

std::string otherName(Copy self) {
    return self == Copy::Primary ? "the backup" : "the primary";
}

}  // namespace

Check compareCopies(const Structure& self, const Structure& other, std::uint64_t otherLba,
                    std::initializer_list<std::string_view> leftOut) {
    std::string differing;
    for (const Field& field : self.fields) {
        if (std::find(leftOut.begin(), leftOut.end(), field.name) != leftOut.end()) continue;
        const auto match = std::find_if(other.fields.begin(), other.fields.end(),
                                        [&](const Field& f) { return f.name == field.name; });
        if (match != other.fields.end() && match->raw == field.raw) continue;
        if (!differing.empty()) differing += ", ";
        differing += field.name;
    }
    const std::string where = otherName(self.copy) + " at sector " + std::to_string(otherLba);
    if (differing.empty()) return {checkName(self.copy), true, "the same as " + where};
    return {checkName(self.copy), false, "differs from " + where + " in " + differing};
}

Check missingCopy(Copy self, std::uint64_t otherLba, const std::string& why) {
    return {checkName(self), false,
            otherName(self) + " at sector " + std::to_string(otherLba) + " " + why};
}
