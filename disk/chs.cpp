/*
 * Converts between cylinder, head and sector triples and absolute sector numbers by mixed-radix
 * arithmetic on the geometry passed in, and prints a triple as text.
 */
#include "disk/chs.h"

#include <ostream>

std::uint64_t ChsToLba(const DriveGeometry& geometry, std::uint32_t cylinder, std::uint32_t head,
                       std::uint32_t sector) {
    const std::uint64_t perTrack = geometry.SectorsPerTrack;
    // Widened before multiplying: 300000 cylinders of 255 × 63 sectors make 4819500000, which 32
    // bits would wrap.
    const std::uint64_t a = cylinder * std::uint64_t{geometry.TracksPerCylinder} * perTrack;
    const std::uint64_t b = head * perTrack;
    return a + b + sector - 1u;
}

Chs LbaToChs(const DriveGeometry& geometry, std::uint64_t lba) {
    const std::uint64_t perTrack = geometry.SectorsPerTrack;
    const std::uint64_t perCylinder = geometry.TracksPerCylinder * perTrack;
    std::uint64_t cylinder = 0, head = 0;
    std::uint64_t rest = lba;
    if (perCylinder != 0) {
        cylinder = rest / perCylinder;
        rest %= perCylinder;
    }
    if (perTrack != 0) {
        head = rest / perTrack;
        rest %= perTrack;
    }
    // Sectors count from 1, hence the + 1: with 255 heads and 63 sectors, lba 16128 leaves 63
    // after cylinder 1, giving (1, 1, 1).
    return {static_cast<std::uint32_t>(cylinder), static_cast<std::uint32_t>(head),
            static_cast<std::uint32_t>(rest + 1u)};
}

std::ostream& operator<<(std::ostream& out, const Chs& chs) {
    return out << '(' << chs.cylinder << ", " << chs.head << ", " << chs.sector << ')';
}
