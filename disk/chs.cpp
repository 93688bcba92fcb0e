#include "disk/chs.h"

#include <ostream>

std::uint32_t ChsToLba(const DriveState& geometry, std::uint32_t cylinder, std::uint32_t head,
                       std::uint32_t sector) {
    const std::uint32_t a = cylinder * geometry.TracksPerCylinder * geometry.SectorsPerTrack;
    const std::uint32_t b = head * geometry.SectorsPerTrack;
    return a + b + sector - 1u;
}

Chs LbaToChs(const DriveState& geometry, std::uint32_t lba) {
    const std::uint32_t perTrack = geometry.SectorsPerTrack;
    const std::uint32_t perCylinder = geometry.TracksPerCylinder * perTrack;
    Chs chs;
    std::uint32_t rest = lba;
    if (perCylinder != 0) {
        chs.cylinder = rest / perCylinder;
        rest %= perCylinder;
    }
    if (perTrack != 0) {
        chs.head = rest / perTrack;
        rest %= perTrack;
    }
    chs.sector = rest + 1u;
    return chs;
}

std::ostream& operator<<(std::ostream& out, const Chs& chs) {
    return out << '(' << chs.cylinder << ", " << chs.head << ", " << chs.sector << ')';
}
