#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The small window Ctrl+G opens over the main window: one box for an
// absolute sector or a byte offset (disk/typed_sector_address.h reads it), and a
// button that goes there. It closes once the main window has moved; a text
// that names no sector of the drive leaves it open, the text selected.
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
// What the box takes, as its tooltip and accessible description say it.
inline constexpr char kGoToSectorHint[] =
    "扇区号：十进制数，或以 0x 开头的十六进制数（0x800 即扇区 2048）；"
    "字节偏移：前加 @，如 @0x1BE 或 @446，转到该字节所在的扇区。";
