#pragma once

#include <QListWidget>

#include <functional>

// A single-selection list whose OnClick fires only when the user changes the
// selected item, never when code sets it.
class ClickListBox : public QListWidget {
    Q_OBJECT

public:
    explicit ClickListBox(QWidget* parent = nullptr);

    int ItemIndex() const { return currentRow(); }  // -1 when nothing is selected
    void SetItemIndex(int index);
    void AddItem(const QString& text);

    std::function<void()> OnClick;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void RowChanged();

    bool quiet_ = false;
};
