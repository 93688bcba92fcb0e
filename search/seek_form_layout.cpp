// The search window's controls, positions, captions, font and tab order.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "search/seek_form.h"
#include "widgets/form_fonts.h"
#include "widgets/form_widgets.h"
#include "widgets/result_list_box.h"
#include "widgets/tab_order.h"

namespace {

// Read-only: the scan writes them.
QLineEdit* field(QWidget* parent, const char* name, QLabel* beside, int left, int top, int width,
                 int height) {
    // The start fields are read-only as well: showModalFrom fills them, and BtnBeginClick converts
    // their text back to numbers.
    auto* edit = makeFieldBeside(parent, name, beside, left, top, width, height);
    edit->setReadOnly(true);
    return edit;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int left, int top,
                    int width, int height) {
    auto* button = makeButton(parent, name, caption, left, top, width, height);
    // Goes with keyPressEvent, which bypasses QDialog: Return pressed elsewhere in the window must
    // not start a scan or close it.
    button->setDefault(false);
    return button;
}

}  // namespace

// The constructor calls this first, because the control pointers have no value until it has run
// and the other methods use them unchecked. Labels are made before the fields that take them as
// their neighbour.
void TFmSeekDisk::buildLayout() {
    setObjectName(QStringLiteral("FmSeekDisk"));
    setWindowTitle(QString::fromUtf8(kSeekCaption));
    setAccessibleName(QString::fromUtf8(kSeekCaption));
    setFont(simSunFont());
    // A fixed dialog border with the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The positions below are fixed and fit this size: the widest rows end at x = 437 (334 + 103
    // and 61 + 376), leaving 15 pixels at the right.
    setFixedSize(452, 306);

    Label1 = makeLabel(this, "Label1", "起始柱面号", 12, 182, 80, 16);
    Label2 = makeLabel(this, "Label2", "起始磁头号", 250, 182, 80, 16);
    EdtBgnCdr = field(this, "EdtBgnCdr", Label1, 97, 179, 144, 22);
    EdtBgnTrk = field(this, "EdtBgnTrk", Label2, 334, 179, 103, 22);
    // The caption doubles as the scan state. BtnBeginClick and FormClose compare it with
    // kStopCaption, so it has to start as kStartCaption and change only between these two
    // constants.
    BtnBegin = button(this, "BtnBegin", kStartCaption, 96, 261, 100, 33);
    BtnExit = button(this, "BtnExit", kExitCaption, 240, 261, 100, 33);
    Label5 = makeLabel(this, "Label5", "进  度", 12, 233, 48, 16);
    WorkBar = placeControl(new QProgressBar(this), "WorkBar", 61, 232, 376, 17);
    // SeekTouchPoints sets the value as a percentage.
    WorkBar->setRange(0, 100);
    WorkBar->setValue(0);
    WorkBar->setTextVisible(false);
    // The bar shows no text of its own, so it borrows the label's, which must already exist.
    WorkBar->setAccessibleName(Label5->text());
    Label3 = makeLabel(this, "Label3", "当前柱面号", 12, 208, 80, 16);
    EdtCurCdr = field(this, "EdtCurCdr", Label3, 97, 205, 144, 22);
    Label4 = makeLabel(this, "Label4", "当前磁头号", 250, 208, 80, 16);
    EdtCurTrk = field(this, "EdtCurTrk", Label4, 334, 205, 103, 22);

    LstBox = placeControl(new ResultListBox(this), "LstBox", 13, 16, 423, 153);
    LstBox->setFrameStyle(QFrame::Box | QFrame::Plain);
    LstBox->setAccessibleName(QString::fromUtf8(kSeekCaption));
    // OnClick is a plain callback, not a Qt signal, so it is assigned rather than connected.
    LstBox->OnClick = [this] { LstBoxClick(); };

    connect(BtnBegin, &QPushButton::clicked, this, [this] { BtnBeginClick(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExitClick(); });

    // Tab order; the progress bar takes no focus and is passed over.
    setTabOrderWithin(
        {EdtBgnCdr, EdtBgnTrk, BtnBegin, BtnExit, WorkBar, EdtCurCdr, EdtCurTrk, LstBox});
    applyTabOrder(this);
}
