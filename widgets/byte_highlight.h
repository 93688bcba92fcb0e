#pragma once

#include <QStyledItemDelegate>

#include <cstdint>
#include <optional>

// Where a byte of a hex row lies in the row's texts: the hex text shows byte
// i (0 to 15) as "XX " from character 3i, with "- " after the eighth byte; the
// character text shows it as one character at i.
[[nodiscard]] int hexTextColumnOf(int byteInRow);
[[nodiscard]] int charTextColumnOf(int byteInRow);

// The byte of the row under character position at of the hex text (0 to 15),
// or nothing on the "- " between the halves.
[[nodiscard]] std::optional<int> byteAtHexColumn(int at);

// Paints a run of highlighted bytes behind the hex and character texts of
// the rows it covers. With no run set it paints exactly as its base does.
class ByteHighlightDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit ByteHighlightDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    // Bytes [first, first + length) of the sector in view; length 0 clears.
    void setRun(std::uint32_t first, std::uint32_t length);
    [[nodiscard]] bool hasRun() const { return length_ > 0; }
    [[nodiscard]] std::uint32_t first() const { return first_; }
    [[nodiscard]] std::uint32_t length() const { return length_; }

    // The character of the cell's text under x, in the view's coordinates;
    // nothing left of the text or past its end.
    [[nodiscard]] std::optional<int> characterAt(const QStyleOptionViewItem& option,
                                                 const QModelIndex& index, int x) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    // Where the cell's text starts, and the text as drawn.
    int textLeft(QStyleOptionViewItem& item, const QModelIndex& index) const;

    std::uint32_t first_ = 0;
    std::uint32_t length_ = 0;
};
