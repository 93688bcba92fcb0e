#pragma once

#include <QListView>
#include <functional>
#include <string_view>

#include "widgets/result_line_model.h"

// The search's list of hits: a single-selection list over a ResultLineModel,
// rows of one height, whose OnClick fires only when the user changes the
// selected row, never when code sets it. Tab leaves it for the next control.
// It answers the item-list calls the search window and its tests make
// (count, item(row)->text() and ->data(role), setCurrentRow) as a list of
// items would.
class ResultListBox : public QListView {
    Q_OBJECT

public:
    // One row as an item list hands it out.
    class Row {
    public:
        Row(const ResultListBox& list, int row) : list_(&list), row_(row) {}
        const Row* operator->() const { return this; }
        [[nodiscard]] QString text() const { return data(Qt::DisplayRole).toString(); }
        [[nodiscard]] QVariant data(int role) const;
        [[nodiscard]] QModelIndex index() const;

    private:
        const ResultListBox* list_;
        int row_;
    };

    explicit ResultListBox(QWidget* parent = nullptr);

    // Lines appended show once commitRows adds them, all in one insertion.
    void append(std::string_view gbkLine, std::optional<Chs> hit = std::nullopt) {
        model_.append(gbkLine, hit);
    }
    void commitRows() { model_.commitRows(); }
    void clear();

    [[nodiscard]] const ResultLineModel& lines() const { return model_; }
    [[nodiscard]] int count() const { return model_.rowCount(); }
    [[nodiscard]] Row item(int row) const { return Row(*this, row); }
    [[nodiscard]] QRect visualItemRect(const Row& row) const { return visualRect(row.index()); }
    [[nodiscard]] int currentRow() const { return currentIndex().row(); }
    void setCurrentRow(int row);

    int ItemIndex() const { return currentRow(); }  // -1 when nothing is selected
    void setItemIndex(int index);

    std::function<void()> OnClick;

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void measureRows();
    void rowChanged();

    ResultLineModel model_;
    bool quiet_ = false;
};
