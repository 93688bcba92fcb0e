#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QStringList>
#include <QTableView>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "disk/hex_row.h"

class ByteHighlightDelegate;

// The rows of the hex view, held as ready-formatted records. Cell text comes
// from the owner's callback, so painting does no formatting of its own.
class HexGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 3;

    // column is the logical (model) column; row is nullptr when there is no data.
    using TextCallback = std::function<QString(const HexRow* row, int column)>;

    explicit HexGridModel(QObject* parent = nullptr);

    void setTextCallback(TextCallback callback);
    void setColumnTitles(QStringList titles);
    // A column painted in a colour of its own rather than the view's base.
    void setColumnBackground(int column, QBrush brush);

    // Clear and addRow work only inside a BeginUpdate/EndUpdate bracket; the
    // outermost bracket resets the model once. Brackets nest.
    void BeginUpdate();
    void Clear();
    void addRow(const HexRow& row);
    void EndUpdate();

    const HexRow* row(int index) const;  // nullptr out of range

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<HexRow> rows_;
    TextCallback text_;
    QStringList titles_;
    std::array<QBrush, kColumnCount> backgrounds_{};
    int updateDepth_ = 0;
};

// The hex view: a read-only row grid whose columns the user may resize within
// their limits and drag into another order. Tab leaves it for the next control.
class HexGrid : public QTableView {
    Q_OBJECT

public:
    // The grid's own heights at 96 DPI: 23 for the header and 32 rows of 18
    // show a 512-byte sector whole in a view 600 pixels high inside its border.
    static constexpr int kHeaderHeight = 23;
    static constexpr int kRowHeight = 18;

    explicit HexGrid(QWidget* parent = nullptr);

    HexGridModel& hexModel() { return *model_; }

    // Sets the logical column's width and the range the user may resize it in.
    void setColumn(int column, int width, int minWidth, int maxWidth);

    // Marks bytes [firstByte, firstByte + length) of the sector in view,
    // counted from the sector's first byte, in the hex and character columns;
    // a screen reader hears the run in the view's description. A new run
    // replaces the last; length 0 clears it. Cleared, the view paints exactly
    // as without one. The run stays until it is changed: the owner clears it
    // when what it marks is no longer in view.
    void setHighlight(std::uint32_t firstByte, std::uint32_t length);
    void clearHighlight();
    [[nodiscard]] bool hasHighlight() const;

signals:
    // A press of the left button on a byte of the hex or character column:
    // the byte's offset within the sector in view.
    void byteClicked(std::uint32_t byteOffset);

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct WidthLimits {
        int min = 10;
        int max = 10000;
    };

    void clampSection(int column, int size);
    void updateRowHeight();

    HexGridModel* model_;               // owned as a child
    ByteHighlightDelegate* highlight_;  // owned as a child
    std::array<WidthLimits, HexGridModel::kColumnCount> limits_{};
};
