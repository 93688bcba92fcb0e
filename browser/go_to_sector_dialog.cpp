/*
 * Lays out a one-field dialog and hands the typed text to the onGo callback, which parses it,
 * moves the main window and reports any refusal itself. The dialog only acts on the answer: true
 * closes it, false keeps it open for another try. The main window builds it once and reopens it,
 * so the text is refilled before each opening.
 */
#include "browser/go_to_sector_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/form_fonts.h"

GoToSectorDialog::GoToSectorDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FmGoToSector"));
    setWindowTitle(QString::fromUtf8(kGoToSectorCaption));
    setAccessibleName(QString::fromUtf8(kGoToSectorCaption));
    setFont(simSunFont());

    LblGoTo = new QLabel(QStringLiteral("扇区号，或 @ 加字节偏移："), this);
    LblGoTo->setObjectName(QStringLiteral("LblGoTo"));
    EdtGoTo = new QLineEdit(this);
    EdtGoTo->setObjectName(QStringLiteral("EdtGoTo"));
    EdtGoTo->setAccessibleName(QStringLiteral("扇区号"));
    // A number is a sector, in hex after 0x as on the command line; a byte
    // offset takes an @, which no digit can be mistaken for.
    const QString hint = QString::fromUtf8(kGoToSectorHint);
    EdtGoTo->setPlaceholderText(QStringLiteral("2048、0x800 或 @0x1BE"));
    EdtGoTo->setToolTip(hint);
    EdtGoTo->setAccessibleDescription(hint);
    LblGoTo->setBuddy(EdtGoTo);
    BtnGo = new QPushButton(QStringLiteral("转到(&G)"), this);
    BtnGo->setObjectName(QStringLiteral("BtnGo"));
    // Enter in the edit presses this button, so it takes the same path as a click.
    BtnGo->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnGo);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblGoTo);
    layout->addWidget(EdtGoTo);
    layout->addLayout(buttons);

    connect(BtnGo, &QPushButton::clicked, this, [this] { go(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void GoToSectorDialog::go() {
    // An unset onGo counts as a refusal; calling an empty std::function would throw.
    if (onGo && onGo(EdtGoTo->text())) {
        accept();
        return;
    }
    // A click may have moved the focus to the button; with the text selected, typing replaces it.
    EdtGoTo->setFocus();
    EdtGoTo->selectAll();
}
