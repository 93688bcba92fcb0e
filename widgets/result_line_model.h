#pragma once

#include <QAbstractListModel>
#include <QSize>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "disk/chs.h"

// The search's hits as a list model: each line's own GBK bytes, kept end to
// end in one block, shown as Unicode when a row is drawn. Lines appended
// wait until commitRows adds them all with one row insertion, so a pump
// costs the same however many hits the list holds, and a hit costs its
// bytes and an offset.
class ResultLineModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // A line, with the hit it names where it names one (a note names none):
    // whoever marks the hits reads the numbers, never the line.
    void append(std::string_view gbkLine, std::optional<Chs> hit = std::nullopt);
    // Adds the lines appended since the last commit as rows.
    void commitRows();
    void clear();

    // The GBK bytes of a row (Qt::UserRole gives them as a QByteArray).
    [[nodiscard]] std::string_view gbkLine(int row) const;
    // The cylinder, head and sector of a row's hit; nothing for a note.
    [[nodiscard]] std::optional<Chs> hitAt(int row) const;
    // What every row measures: all lines have the same columns.
    void setRowSize(QSize size) { rowSize_ = size; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::string bytes_;                     // every line, end to end
    std::vector<std::size_t> ends_;         // where each line ends in bytes_ (committed or not)
    std::vector<std::optional<Chs>> hits_;  // each line's hit, beside ends_
    int rows_ = 0;                          // the rows committed
    QSize rowSize_;
};
