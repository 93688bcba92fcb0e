#pragma once

#include <QPushButton>

// A push button as the forms use it: while it has the focus, Return or Enter
// clicks it once, as Space does. It is never a window's default button, so
// Return anywhere else in the window clicks nothing.
class PushButton : public QPushButton {
    Q_OBJECT

public:
    explicit PushButton(const QString& text, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
