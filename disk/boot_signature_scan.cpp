#include "disk/boot_signature_scan.h"

#include <algorithm>
#include <vector>

#include "disk/result_line.h"

namespace {

constexpr std::size_t kSignatureOffset = 510;

bool signatureAt(std::span<const std::uint8_t> sector, std::size_t offset) {
    return offset + 2 <= sector.size() && sector[offset] == 0x55 && sector[offset + 1] == 0xAA;
}

}  // namespace

bool hasBootSignature(std::span<const std::uint8_t> sector) {
    return signatureAt(sector, kSignatureOffset) ||
           (sector.size() >= 2 && signatureAt(sector, sector.size() - 2));
}

void ScanBootSignatures(const DriveState& state, const SectorReader& reader, ScanTouchPoints& touch,
                        std::uint32_t startCylinder, std::uint32_t startHead) {
    const std::uint32_t cylinders = state.Cylinders;
    const std::uint32_t heads = state.TracksPerCylinder;
    const std::uint32_t sectorsPerTrack = state.SectorsPerTrack;
    const std::uint32_t bytesPerSector = state.BytesPerSector;

    // The read asks for the same 32-bit byte count, so it never overruns the
    // buffer even when the product wraps.
    const std::uint32_t trackBytes = sectorsPerTrack * bytesPerSector;
    std::vector<std::uint8_t> trackBuffer(trackBytes);
    const std::uint64_t sectorsInBuffer =
        bytesPerSector == 0 ? 0
                            : std::min<std::uint64_t>(sectorsPerTrack, trackBytes / bytesPerSector);

    bool& stopRequested = touch.StopRequested();
    stopRequested = false;
    // No head from startHead up exists in any cylinder: nothing would be
    // read or pumped, and walking up to 2^32 empty cylinders would only
    // freeze the window.
    if (startHead >= heads) return;
    for (std::uint32_t c = startCylinder; c < cylinders; ++c) {
        for (std::uint32_t h = startHead; h < heads; ++h) {
            const std::uint64_t firstSector = sectorsPerTrack * (h + std::uint64_t{c} * heads);
            touch.ShowScanPosition(c, h);
            if (reader.ReadSectors(firstSector, sectorsPerTrack, trackBuffer.data())) {
                // Only sectors lying wholly in the buffer are tested.
                for (std::uint64_t s = 1; s <= sectorsInBuffer; ++s) {
                    const std::span<const std::uint8_t> sector(
                        trackBuffer.data() + (s - 1) * bytesPerSector, bytesPerSector);
                    if (hasBootSignature(sector)) {
                        touch.AddResultLine(FormatResultLine(c, h, static_cast<std::uint32_t>(s)));
                    }
                }
            } else {
                stopRequested = true;
            }
            touch.PumpEvents();
            if (stopRequested) return;
        }
    }
}
