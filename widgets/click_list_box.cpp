#include "widgets/click_list_box.h"

#include <QItemSelectionModel>

#include <utility>

ClickListBox::ClickListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);  // Tab leaves the list for the next control
    connect(this, &QListWidget::currentRowChanged, this, &ClickListBox::rowChanged);
}

void ClickListBox::setItemIndex(int index) {
    const bool wasQuiet = std::exchange(quiet_, true);
    setCurrentRow(index);
    quiet_ = wasQuiet;
}

void ClickListBox::focusInEvent(QFocusEvent* event) {
    // Qt makes the first item current when focus arrives with none; the old
    // list kept nothing selected and fired nothing.
    const int before = currentRow();
    const bool wasQuiet = std::exchange(quiet_, true);
    QListWidget::focusInEvent(event);
    if (before == -1 && currentRow() != -1)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    quiet_ = wasQuiet;
}

void ClickListBox::rowChanged() {
    if (!quiet_ && OnClick) OnClick();
}
