#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/medium.h"
#include "platform/media/rescue_map.h"

// An image that GNU ddrescue made, read through its mapfile: only the areas
// the map marks '+' (read) are data. ddrescue leaves zeros where it read
// nothing, and those must never be shown as the disk's bytes, so every
// other area reads as unreadable, saying what the map says of it.
// inner read through the mapfile whose text is mapText, named mapName in
// messages; refused, saying which line is wrong and why, when the map does
// not parse or does not cover inner.
[[nodiscard]] Result<std::unique_ptr<Medium>> readThroughMap(std::unique_ptr<Medium> inner,
                                                             std::string_view mapText,
                                                             const std::string& mapName);

class MappedMedium : public Medium {
public:
    // areas cover the inner medium (parseRescueMap checked it); mapName
    // names the mapfile in messages.
    MappedMedium(std::unique_ptr<Medium> inner, std::vector<RescueArea> areas, std::string mapName);

    std::uint64_t sizeBytes() const override { return inner_->sizeBytes(); }
    std::uint32_t bytesPerSector() const override { return inner_->bytesPerSector(); }
    std::string_view formatName() const override { return inner_->formatName(); }
    Result<void> readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) override;
    std::vector<UnreadableRun> salvageAt(std::uint64_t offset, std::uint8_t* buffer,
                                         std::size_t length, const std::string& reason) override;

private:
    // The areas not marked '+' that [offset, offset + length) touches, as
    // runs clipped to it, each with what the map says.
    std::vector<UnreadableRun> unmapped(std::uint64_t offset, std::size_t length) const;

    std::unique_ptr<Medium> inner_;
    std::vector<RescueArea> areas_;
    std::string mapName_;
};
