#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

#include "inspect/band_layout.h"

// The disk drawn as a horizontal band: each partition a coloured segment in
// proportion to its sectors (never thinner than a pixel), extended partitions
// as the strip under their logicals, free space grey, damage hatched red, the
// sector in view as a marker, the search's hits as ticks above and marked
// runs of sectors (a file's) as dark stripes across the band. A click on
// a partition, or Return on the one the arrow keys reached, asks to show its
// first sector. Its accessible description says what the band shows and
// which segment the keyboard is on.
class DiskBand : public QWidget {
    Q_OBJECT

public:
    explicit DiskBand(QWidget* parent = nullptr);

    void setSegments(std::vector<BandSegment> segments, std::uint64_t sectorCount,
                     std::vector<QString> names);
    void setMarker(std::optional<std::uint64_t> lba);
    void setHits(std::vector<std::uint64_t> hits);
    // Runs of sectors drawn over the segments (a file's), none to clear them.
    void setMarks(std::vector<BandMark> marks);
    // The table failed a check (a CRC, primary against backup): the band is
    // framed in red and says so.
    void setTableDamaged(bool damaged);
    [[nodiscard]] const std::vector<BandSegment>& segments() const { return segments_; }
    [[nodiscard]] int focusedSegment() const { return focused_; }
    void setFocusedSegment(int index);

signals:
    // The partition's index in the map.
    void partitionActivated(int partition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    [[nodiscard]] QRect bandRect() const;
    [[nodiscard]] QRect segmentRect(const BandSegment& segment) const;
    [[nodiscard]] QString segmentText(int index) const;
    void describe();

    std::vector<BandSegment> segments_;
    std::vector<QString> names_;  // one per segment
    std::uint64_t sectorCount_ = 0;
    std::optional<std::uint64_t> marker_;
    std::vector<std::uint64_t> hits_;
    std::vector<BandMark> marks_;
    int focused_ = -1;
    bool tableDamaged_ = false;
};
