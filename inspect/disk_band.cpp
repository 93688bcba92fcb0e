/*
 * Paints a disk's sectors in proportion across the widget's width and lets the mouse and the
 * keyboard pick a segment. The setters replace one part of the state and repaint; those whose part
 * the accessible description mentions rebuild that too. Sector numbers become pixels through
 * spanOf and pixelOf, with the same sector count and band width, so segments, marks, ticks and the
 * marker line up. focused_ links painting, description and keys: it is -1 without segments,
 * otherwise a valid index into segments_.
 */
#include "inspect/disk_band.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <array>

namespace {

constexpr int kTickRoom = 8;        // above the band, for the search's hits
constexpr int kExtendedStrip = 10;  // under the band, for extended partitions

const std::array<QColor, 6> kColours = {QColor(70, 130, 200), QColor(90, 170, 90),
                                        QColor(220, 150, 50), QColor(150, 100, 190),
                                        QColor(60, 170, 170), QColor(190, 90, 120)};

}  // namespace

DiskBand::DiskBand(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(kTickRoom + 40 + kExtendedStrip);
}

// names needs an entry for each segment, since segmentText indexes it by the segment's index
// unchecked. Marker, hits and marks are kept and are drawn against the new sectorCount.
void DiskBand::setSegments(std::vector<BandSegment> segments, std::uint64_t sectorCount,
                           std::vector<QString> names) {
    segments_ = std::move(segments);
    names_ = std::move(names);
    sectorCount_ = sectorCount;
    focused_ = segments_.empty() ? -1 : 0;
    describe();
    update();
}

void DiskBand::setMarker(std::optional<std::uint64_t> lba) {
    // The marker is not part of the accessible description, so a move only repaints.
    if (marker_ == lba) return;
    marker_ = lba;
    update();
}

void DiskBand::setHits(std::vector<std::uint64_t> hits) {
    hits_ = std::move(hits);
    describe();
    update();
}

void DiskBand::setMarks(std::vector<BandMark> marks) {
    marks_ = std::move(marks);
    describe();
    update();
}

void DiskBand::setTableDamaged(bool damaged) {
    tableDamaged_ = damaged;
    describe();
    update();
}

void DiskBand::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The dotted frame is drawn only while the widget has the focus, so gaining or losing it needs
    // a repaint.
    update();
}

void DiskBand::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void DiskBand::setFocusedSegment(int index) {
    // Out-of-range indices are ignored, not clamped. The arrow keys rely on this: Left on segment
    // 0 asks for -1 and the focus stays.
    if (index < 0 || index >= static_cast<int>(segments_.size()) || index == focused_) return;
    focused_ = index;
    describe();
    update();
}

QRect DiskBand::bandRect() const {
    return rect().adjusted(0, kTickRoom, 0, -kExtendedStrip);
}

QRect DiskBand::segmentRect(const BandSegment& segment) const {
    const QRect band = bandRect();
    const PixelSpan span = spanOf(segment.first, segment.sectors, sectorCount_, band.width());
    // QRect::bottom() is the last row inside the band, so the strip starts one below it.
    if (segment.piece == BandPiece::Extended)
        return {band.left() + span.left, band.bottom() + 1, span.right - span.left, kExtendedStrip};
    return {band.left() + span.left, band.top(), span.right - span.left, band.height()};
}

QString DiskBand::segmentText(int index) const {
    const BandSegment& s = segments_[static_cast<std::size_t>(index)];
    // The last sector is inclusive: a segment at 2048 with 100 sectors reads as 2048 to 2147.
    return QStringLiteral("%1：扇区 %2 到 %3，%4 扇区%5")
        .arg(names_[static_cast<std::size_t>(index)])
        .arg(s.first)
        .arg(s.first + s.sectors - 1)
        .arg(s.sectors)
        .arg(s.damaged ? QStringLiteral("，损坏") : QString());
}

void DiskBand::describe() {
    QString text = QStringLiteral("磁盘 %1 扇区，%2 段").arg(sectorCount_).arg(segments_.size());
    if (tableDamaged_) text += QStringLiteral("，分区表有损坏");
    if (!hits_.empty()) text += QStringLiteral("，%1 个搜索结果").arg(hits_.size());
    if (!marks_.empty()) text += QStringLiteral("，标出 %1 段扇区").arg(marks_.size());
    if (focused_ >= 0) text += QStringLiteral("；当前段 %1").arg(segmentText(focused_));
    setAccessibleDescription(text);
    // Setting the text alone is not relied on: the event tells assistive tools that the
    // description has changed.
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void DiskBand::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect band = bandRect();
    painter.fillRect(band, QColor(225, 225, 225));  // free space
    int colour = 0;
    for (int i = 0; i < static_cast<int>(segments_.size()); ++i) {
        const BandSegment& s = segments_[static_cast<std::size_t>(i)];
        const QRect area = segmentRect(s);
        if (s.piece == BandPiece::Free) {
            painter.fillRect(area, QColor(225, 225, 225));
        } else {
            // colour advances only for segments neither free nor extended, so a gap uses up no
            // colour. The seventh such segment takes the first one's colour again.
            painter.fillRect(area,
                             s.piece == BandPiece::Extended
                                 ? QColor(120, 120, 120)
                                 : kColours[static_cast<std::size_t>(colour++) % kColours.size()]);
        }
        // The hatch is laid over the fill, so the segment's own colour shows between the lines.
        if (s.damaged) painter.fillRect(area, QBrush(Qt::red, Qt::BDiagPattern));
        if (i == focused_ && hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
            painter.drawRect(area.adjusted(1, 1, -1, -1));
        }
    }
    if (tableDamaged_) {
        painter.setPen(QPen(Qt::red, 2));
        painter.drawRect(band.adjusted(1, 1, -1, -1));
    }
    // A mark spans the band's middle, so the segment under it still shows.
    const QRect middle = band.adjusted(0, band.height() / 4, 0, -band.height() / 4);
    // At the minimum height the band is 40 pixels high and a mark covers its middle 20.
    for (const BandMark& mark : marks_) {
        const PixelSpan span = spanOf(mark.first, mark.sectors, sectorCount_, band.width());
        painter.fillRect(band.left() + span.left, middle.top(), span.right - span.left,
                         middle.height(), QColor(30, 30, 30));
    }
    painter.setPen(Qt::black);
    for (const std::uint64_t hit : hits_) {
        const int x = band.left() + pixelOf(hit, sectorCount_, band.width());
        painter.drawLine(x, 0, x, kTickRoom - 2);
    }
    if (marker_) {
        const int x = band.left() + pixelOf(*marker_, sectorCount_, band.width());
        painter.setPen(QPen(Qt::red, 2));
        // At the minimum height this runs from y 6 to y 57, through the extended strip as well, so
        // the marker shows over a logical partition and its container.
        painter.drawLine(x, band.top() - 2, x, band.bottom() + kExtendedStrip);
    }
}

void DiskBand::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    for (int i = 0; i < static_cast<int>(segments_.size()); ++i) {
        const BandSegment& s = segments_[static_cast<std::size_t>(i)];
        if (s.piece == BandPiece::Free || !segmentRect(s).contains(at)) continue;
        setFocusedSegment(i);
        emit partitionActivated(s.partition);
        // Return without touching s again: a slot connected to the signal may call setSegments,
        // which replaces the vector s refers into.
        return;
    }
    QWidget::mousePressEvent(event);
}

void DiskBand::keyPressEvent(QKeyEvent* event) {
    const int last = static_cast<int>(segments_.size()) - 1;
    switch (event->key()) {
        case Qt::Key_Left:
            setFocusedSegment(focused_ - 1);
            return;
        case Qt::Key_Right:
            setFocusedSegment(focused_ + 1);
            return;
        case Qt::Key_Home:
            setFocusedSegment(0);
            return;
        case Qt::Key_End:
            // Without segments last is -1, which setFocusedSegment refuses.
            setFocusedSegment(last);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (focused_ >= 0 && segments_[static_cast<std::size_t>(focused_)].partition >= 0)
                emit partitionActivated(segments_[static_cast<std::size_t>(focused_)].partition);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}
