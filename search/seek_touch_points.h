#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <string>

#include "disk/boot_signature_scan.h"
#include "disk/scan_progress.h"
#include "widgets/unreadable_summary.h"

class ResultListBox;
class QLineEdit;
class QProgressBar;

// The search window's controls a scan writes.
struct SeekControls {
    ResultListBox& hits;
    QLineEdit& cylinder;
    QLineEdit& head;
    QProgressBar& progress;
};

// Binds one scan to the search window: the current-position fields, the list
// of hits, the progress bar and the window's stop flag.
//
// The scan reads a cached track in microseconds, so nothing is done per
// track but note it: the hits found wait in the list's model, and once a
// display interval the fields and the bar show the latest track, the hits
// are added as rows in one insertion and events are handled (a stop is then
// seen, and the scan ends after the track it is on). showLastPosition
// brings everything up to the last track attempted.
class SeekTouchPoints : public ScanTouchPoints {
public:
    SeekTouchPoints(const SeekControls& controls, bool& stopRequested, const DriveState& geometry,
                    std::uint32_t startCylinder, std::uint32_t startHead);

    void ShowScanPosition(std::uint32_t cylinder, std::uint32_t head) override;
    void AddHitLine(const std::string& gbkLine, const Chs& hit) override;
    void AddResultLine(const std::string& gbkLine) override;
    void AddUnreadableSectors(const UnreadableSectors& range) override { unreadable_.add(range); }
    void PumpEvents() override;
    bool& StopRequested() override { return stopRequested_; }

    // Writes the last track attempted and its share, when there was one.
    void showLastPosition();

    // The sectors the scan could not read so far.
    const UnreadableSummary& unreadable() const { return unreadable_; }

    static constexpr qint64 kDisplayIntervalMs = 16;

private:
    SeekControls controls_;
    bool& stopRequested_;
    ScanProgress progress_;
    bool attempted_ = false;
    std::uint32_t cylinder_ = 0;
    std::uint32_t head_ = 0;
    QElapsedTimer sinceShown_;
    UnreadableSummary unreadable_;
};
