#include "inspect/drive_owners.h"

DriveOwners::~DriveOwners() = default;

std::optional<SectorOwner> DriveOwners::ownerOf(DeviceApi& device, const DriveState& drive,
                                                std::uint64_t selection, std::uint64_t driveSectors,
                                                std::uint64_t lba) {
    if (!opened_ || selection != selection_) {
        opened_.reset();
        opened_ = std::make_unique<Opened>(device, drive, driveSectors);
        selection_ = selection;
    }
    Result<SectorOwner> owner = opened_->files.ownerOf(lba);
    if (!owner) return std::nullopt;
    return std::move(*owner);
}
