#include "inspect/drive_owners.h"

DriveOwners::~DriveOwners() = default;

DriveFiles& DriveOwners::filesOf(DeviceApi& device, const DriveState& drive,
                                 std::uint64_t selection, std::uint64_t driveSectors) {
    if (!opened_ || selection != selection_) {
        opened_.reset();
        opened_ = std::make_unique<Opened>(device, drive, driveSectors);
        selection_ = selection;
    }
    return opened_->files;
}

std::optional<SectorOwner> DriveOwners::ownerOf(DeviceApi& device, const DriveState& drive,
                                                std::uint64_t selection, std::uint64_t driveSectors,
                                                std::uint64_t lba) {
    Result<SectorOwner> owner = filesOf(device, drive, selection, driveSectors).ownerOf(lba);
    if (!owner) return std::nullopt;
    return std::move(*owner);
}
