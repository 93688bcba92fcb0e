#include "widgets/result_list_box.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <algorithm>
#include <utility>

#include "disk/result_line.h"
#include "platform/code_page.h"

QVariant ResultListBox::Row::data(int role) const {
    return list_->model_.data(index(), role);
}

QModelIndex ResultListBox::Row::index() const {
    return list_->model_.index(row_);
}

ResultListBox::ResultListBox(QWidget* parent) : QListView(parent), model_(this) {
    setModel(&model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);   // a million rows are laid out as one
    setTabKeyNavigation(false);  // Tab leaves the list for the next control
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ResultListBox::rowChanged);
    measureRows();
}

void ResultListBox::clear() {
    model_.clear();
}

void ResultListBox::setCurrentRow(int row) {
    setCurrentIndex(model_.index(row));
}

void ResultListBox::setItemIndex(int index) {
    const bool wasQuiet = std::exchange(quiet_, true);
    setCurrentRow(index);
    quiet_ = wasQuiet;
}

void ResultListBox::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange) measureRows();
}

void ResultListBox::measureRows() {
    // The designed row height, for SimSun at 16 pixels; a stand-in font with
    // a taller line gets rows of its own height, so no line is clipped. Every
    // line has the same columns, so one measures them all.
    const QString line = QString::fromStdString(gbkToUtf8(FormatResultLine(0, 0, 1)));
    model_.setRowSize(
        QSize(fontMetrics().horizontalAdvance(line) + 4, std::max(16, fontMetrics().height())));
}

void ResultListBox::focusInEvent(QFocusEvent* event) {
    // Qt makes the first item current when focus arrives with none; the old
    // list kept nothing selected and fired nothing.
    const int before = currentRow();
    const bool wasQuiet = std::exchange(quiet_, true);
    QListView::focusInEvent(event);
    if (before == -1 && currentRow() != -1)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    quiet_ = wasQuiet;
}

void ResultListBox::rowChanged() {
    if (!quiet_ && OnClick) OnClick();
}
