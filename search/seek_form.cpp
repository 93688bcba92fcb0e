#include "search/seek_form.h"

#include "browser/main_form.h"

TFmSeekDisk::TFmSeekDisk(TFmMain& mainForm, QWidget* parent)
    : QDialog(parent), mainForm_(mainForm) {
    setObjectName(QStringLiteral("FmSeekDisk"));
    setWindowTitle(QStringLiteral("系统标志扇区搜索"));
    setFixedSize(452, 306);
}
