/*
 * Highlights a run of bytes in a hex view and maps places in its text back to bytes. setRun stores
 * the run; paint lets the base draw the cell, cuts the run to the row's 16 bytes and redraws those
 * characters on yellow. characterAt goes the other way, from an x to a character, which
 * byteAtHexColumn can turn into a byte of the hex text. Both paint and characterAt take their
 * origin from textLeft, so drawing and hit-testing agree.
 */
#include "widgets/byte_highlight.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int kBytesPerRow = 16;
constexpr int kHexColumn = 1;
constexpr int kCharColumn = 2;

// The highlight's colours: a warm yellow behind, the text as it was.
const QColor kHighlightBackground(255, 214, 64);

}  // namespace

int hexTextColumnOf(int byteInRow) {
    // Byte 7 takes 21 to 23 with its space and "- " takes 24 and 25, so byte 8 starts at 26.
    return 3 * byteInRow + (byteInRow >= 8 ? 2 : 0);
}

int charTextColumnOf(int byteInRow) {
    return byteInRow;
}

std::optional<int> byteAtHexColumn(int at) {
    if (at < 0) return std::nullopt;
    if (at < 24) return at / 3;
    if (at < 26) return std::nullopt;
    // Byte 15 covers 47 to 49, its trailing space included; 50 would give 16 and so yields
    // nothing.
    const int byte = 8 + (at - 26) / 3;
    return byte < kBytesPerRow ? std::optional<int>(byte) : std::nullopt;
}

void ByteHighlightDelegate::setRun(std::uint32_t first, std::uint32_t length) {
    first_ = length == 0 ? 0 : first;
    length_ = length;
}

// Fills in item's text and font and replaces its rect, so callers pass a copy of the option and
// read those fields only afterwards.
int ByteHighlightDelegate::textLeft(QStyleOptionViewItem& item, const QModelIndex& index) const {
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    item.rect = textRect;  // the text's own rectangle from here on
    return textRect.left() + margin;
}

std::optional<int> ByteHighlightDelegate::characterAt(const QStyleOptionViewItem& option,
                                                      const QModelIndex& index, int x) const {
    QStyleOptionViewItem item = option;
    const int left = textLeft(item, index);
    const QFontMetrics metrics(item.font);
    for (int at = 0; at < item.text.size(); ++at) {
        const int from = left + metrics.horizontalAdvance(item.text.left(at));
        const int to = left + metrics.horizontalAdvance(item.text.left(at + 1));
        if (x >= from && x < to) return at;
    }
    return std::nullopt;
}

void ByteHighlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const int column = index.column();
    if (length_ == 0 || (column != kHexColumn && column != kCharColumn)) return;

    // The row's bytes that the run covers.
    const std::uint64_t rowFirst = std::uint64_t{static_cast<std::uint32_t>(index.row())} * 16;
    // Summed in 64 bits, since first_ + length_ can pass the 32-bit range.
    const std::uint64_t runEnd = std::uint64_t{first_} + length_;
    // A run of 15 bytes from 20 ends at 35: row 1 gets its bytes 4 to 15, row 2 its bytes 0 to 2,
    // and row 3 starts at 48, past the end, and returns.
    const std::uint64_t from = std::max<std::uint64_t>(rowFirst, first_);
    const std::uint64_t to = std::min<std::uint64_t>(rowFirst + kBytesPerRow, runEnd);
    if (from >= to) return;
    const int firstByte = static_cast<int>(from - rowFirst);
    const int lastByte = static_cast<int>(to - rowFirst) - 1;

    QStyleOptionViewItem item = option;
    const int textStart = textLeft(item, index);
    const QRect textRect = item.rect;
    const QString& text = item.text;
    const int begin = column == kHexColumn ? hexTextColumnOf(firstByte) : firstByte;
    // Two hex digits per byte; the space after the last is not the byte's.
    const int end = column == kHexColumn ? hexTextColumnOf(lastByte) + 2 : lastByte + 1;
    if (end > text.size()) return;

    const QFontMetrics metrics(item.font);
    const int left = textStart + metrics.horizontalAdvance(text.left(begin));
    const int width = metrics.horizontalAdvance(text.mid(begin, end - begin));
    const QRect area(left, option.rect.top(), width, option.rect.height() - 1);
    painter->save();
    painter->setClipRect(option.rect);
    painter->fillRect(area, kHighlightBackground);
    painter->setFont(item.font);
    painter->setPen(option.palette.color(QPalette::Text));
    // Wider than the run by one maximal glyph so that the last character is not cut; the clip set
    // above still keeps it inside the cell.
    painter->drawText(QRect(left, textRect.top(), width + metrics.maxWidth(), textRect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, text.mid(begin, end - begin));
    painter->restore();
}
