#pragma once

#include <QListWidget>

#include <functional>

// A single-selection list whose OnClick fires only when the user changes the
// selected item, never when code sets it. Tab leaves it for the next control.
class ClickListBox : public QListWidget {
    Q_OBJECT

public:
    explicit ClickListBox(QWidget* parent = nullptr);

    int ItemIndex() const { return currentRow(); }  // -1 when nothing is selected
    void setItemIndex(int index);

    std::function<void()> OnClick;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void rowChanged();

    bool quiet_ = false;
};
