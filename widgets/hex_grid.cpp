#include "widgets/hex_grid.h"

#include "widgets/byte_highlight.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

HexGridModel::HexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void HexGridModel::setTextCallback(TextCallback callback) {
    text_ = std::move(callback);
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

void HexGridModel::setColumnTitles(QStringList titles) {
    titles_ = std::move(titles);
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

void HexGridModel::BeginUpdate() {
    if (updateDepth_++ == 0) beginResetModel();
}

void HexGridModel::Clear() {
    Q_ASSERT_X(updateDepth_ > 0, "HexGridModel::Clear", "outside BeginUpdate/EndUpdate");
    if (updateDepth_ > 0) rows_.clear();
}

void HexGridModel::addRow(const HexRow& row) {
    Q_ASSERT_X(updateDepth_ > 0, "HexGridModel::addRow", "outside BeginUpdate/EndUpdate");
    if (updateDepth_ > 0) rows_.push_back(row);
}

void HexGridModel::EndUpdate() {
    Q_ASSERT_X(updateDepth_ > 0, "HexGridModel::EndUpdate", "without BeginUpdate");
    if (updateDepth_ > 0 && --updateDepth_ == 0) endResetModel();
}

const HexRow* HexGridModel::row(int index) const {
    return index >= 0 && index < rowCount() ? &rows_[static_cast<std::size_t>(index)] : nullptr;
}

int HexGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HexGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

void HexGridModel::setColumnBackground(int column, QBrush brush) {
    if (column < 0 || column >= kColumnCount) return;
    backgrounds_[column] = std::move(brush);
}

QVariant HexGridModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::BackgroundRole && index.isValid() && index.column() < kColumnCount &&
        backgrounds_[index.column()].style() != Qt::NoBrush)
        return backgrounds_[index.column()];
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    const HexRow* shown = row(index.row());
    if (!index.isValid() || !shown || index.column() >= kColumnCount || !text_) return {};
    return text_(shown, index.column());
}

QVariant HexGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < titles_.size())
        return titles_[section];
    return {};
}

HexGrid::HexGrid(QWidget* parent)
    : QTableView(parent),
      model_(new HexGridModel(this)),
      highlight_(new ByteHighlightDelegate(this)) {
    setModel(model_);
    setItemDelegate(highlight_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(true);
    setWordWrap(false);
    // Tab and Shift+Tab move the focus on to the next control, not from cell
    // to cell.
    setTabKeyNavigation(false);

    QHeaderView* columns = horizontalHeader();
    columns->setVisible(true);
    columns->setSectionsMovable(true);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setFixedHeight(kHeaderHeight);
    // Each column's own limits decide how narrow it may get.
    columns->setMinimumSectionSize(0);
    connect(columns, &QHeaderView::sectionResized, this,
            [this](int column, int, int size) { clampSection(column, size); });

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(0);
    updateRowHeight();
}

void HexGrid::setColumn(int column, int width, int minWidth, int maxWidth) {
    if (column < 0 || column >= HexGridModel::kColumnCount) return;
    limits_[static_cast<std::size_t>(column)] = {minWidth, maxWidth};
    const int clamped = std::clamp(width, minWidth, std::max(minWidth, maxWidth));
    horizontalHeader()->resizeSection(column, clamped);
}

void HexGrid::clampSection(int column, int size) {
    if (column < 0 || column >= HexGridModel::kColumnCount) return;
    const WidthLimits& limits = limits_[static_cast<std::size_t>(column)];
    const int clamped = std::clamp(size, limits.min, std::max(limits.min, limits.max));
    // Resizing again re-enters here with a size already in range.
    if (clamped != size) horizontalHeader()->resizeSection(column, clamped);
}

void HexGrid::updateRowHeight() {
    // A font whose line, with the grid line and a pixel of air, needs more
    // than the grid's own height gets taller rows rather than clipped ones.
    verticalHeader()->setDefaultSectionSize(std::max(kRowHeight, fontMetrics().height() + 2));
}

void HexGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) updateRowHeight();
}

void HexGrid::setHighlight(std::uint32_t firstByte, std::uint32_t length) {
    highlight_->setRun(firstByte, length);
    setAccessibleDescription(length == 0 ? QString()
                                         : QStringLiteral("已标出字节 0x%1–0x%2")
                                               .arg(firstByte, 0, 16)
                                               .arg(std::uint64_t{firstByte} + length - 1, 0, 16)
                                               .toUpper()
                                               .replace(QLatin1String("0X"), QLatin1String("0x")));
    viewport()->update();
}

void HexGrid::clearHighlight() {
    setHighlight(0, 0);
}

bool HexGrid::hasHighlight() const {
    return highlight_->hasRun();
}

void HexGrid::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (!index.isValid() || (index.column() != 1 && index.column() != 2)) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    const std::optional<int> character = highlight_->characterAt(option, index, at.x());
    if (!character) return;
    const std::optional<int> byte =
        index.column() == 1 ? byteAtHexColumn(*character) : std::optional<int>(*character);
    if (!byte || *byte >= 16) return;
    emit byteClicked(static_cast<std::uint32_t>(index.row()) * 16u +
                     static_cast<std::uint32_t>(*byte));
}
