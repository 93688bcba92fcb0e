#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The small window Ctrl+G opens over the main window: one box for an
// absolute sector or a byte offset, and a button that goes there. It closes
// once the main window has moved; a text that names no sector of the drive
// leaves it open, the text selected.
class GoToSectorDialog : public QDialog {
    Q_OBJECT

public:
    explicit GoToSectorDialog(QWidget* parent);

    // Asked with the text when 转到 is pressed: true when the window moved.
    std::function<bool(const QString& text)> onGo;

    QLabel* LblGoTo;
    QLineEdit* EdtGoTo;
    QPushButton* BtnGo;
    QPushButton* BtnCancel;

private:
    void go();
};

inline constexpr char kGoToSectorCaption[] = "转到扇区";
