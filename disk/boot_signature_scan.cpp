#include "disk/boot_signature_scan.h"

#include <algorithm>
#include <vector>

#include "disk/result_line.h"

bool hasBootSignature(const std::uint8_t* buffer, std::uint64_t bufferSize,
                      std::uint64_t sectorEnd) {
    if (sectorEnd < 2 || sectorEnd > bufferSize) return false;
    return buffer[sectorEnd - 2] == 0x55 && buffer[sectorEnd - 1] == 0xAA;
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
            const std::uint32_t firstSector = sectorsPerTrack * (h + c * heads);
            touch.ShowScanPosition(c, h);
            if (reader.ReadSectors(firstSector, sectorsPerTrack, trackBuffer.data())) {
                for (std::uint64_t s = 1; s <= sectorsInBuffer; ++s) {
                    if (hasBootSignature(trackBuffer.data(), trackBytes, s * bytesPerSector)) {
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
