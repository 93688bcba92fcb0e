#pragma once

#include <QDialog>

class TFmMain;

// The search window for boot-signature sectors. Hidden until the main
// window's search button shows it modally.
class TFmSeekDisk : public QDialog {
    Q_OBJECT

public:
    explicit TFmSeekDisk(TFmMain& mainForm, QWidget* parent = nullptr);

private:
    TFmMain& mainForm_;
};
