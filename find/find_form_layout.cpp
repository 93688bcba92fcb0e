// The find window's controls, positions, captions, font and tab order, in
// the search window's manner.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>

#include "find/find_form.h"
#include "find/find_hit_model.h"
#include "widgets/form_fonts.h"
#include "widgets/form_widgets.h"
#include "widgets/tab_order.h"

namespace {

// A plain top-level widget reads as a filler to a screen reader, which then
// never says the window was opened; announced as a dialog, as the windows
// beside it are.
QAccessibleInterface* FindWindowAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TFmFind") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
    return nullptr;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, int left, int top,
                    int width, int height) {
    auto* box = placeControl(new QCheckBox(QString::fromUtf8(caption), parent), name, left, top,
                             width, height);
    box->setAccessibleName(box->text());
    return box;
}

}  // namespace

void TFmFind::buildLayout() {
    static const bool accessibleAsDialog =
        (QAccessible::installFactory(FindWindowAccessible), true);
    Q_UNUSED(accessibleAsDialog);
    setObjectName(QStringLiteral("FmFind"));
    setWindowTitle(QString::fromUtf8(kFindCaption));
    setAccessibleName(QString::fromUtf8(kFindCaption));
    setFont(simSunFont());
    // A window of its own beside the main window, fixed in size, close box
    // only; a dialog, which the window manager keeps above the main window
    // it is made transient for (only such types are).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(452, 383);

    LstHits = placeControl(new QListView(this), "LstHits", 13, 16, 423, 153);
    LstHits->setFrameStyle(QFrame::Box | QFrame::Plain);
    LstHits->setModel(&hits());
    LstHits->setUniformItemSizes(true);
    LstHits->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstHits->setSelectionMode(QAbstractItemView::SingleSelection);
    LstHits->setAccessibleName(QString::fromUtf8("查找结果"));

    LblPattern = makeLabel(this, "LblPattern", "查找内容", 12, 182, 80, 16);
    EdtPattern = makeFieldBeside(this, "EdtPattern", LblPattern, 97, 179, 340, 22);
    LblKind = makeLabel(this, "LblKind", "类    型", 12, 208, 80, 16);
    CmbKind = placeControl(new QComboBox(this), "CmbKind", 97, 205, 144, 22);
    CmbKind->addItems({QString::fromUtf8("十六进制"), QString::fromUtf8("文本 UTF-8"),
                       QString::fromUtf8("文本 UTF-16LE"), QString::fromUtf8("文本 GBK"),
                       QString::fromUtf8("文本 Latin-1")});
    CmbKind->setCurrentIndex(1);
    CmbKind->setAccessibleName(LblKind->text());
    CmbKind->view()->setAccessibleName(LblKind->text());
    LblKind->setBuddy(CmbKind);
    ChkIgnoreCase = checkBox(this, "ChkIgnoreCase", "忽略大小写", 250, 207, 187, 18);
    ChkAtOffset = checkBox(this, "ChkAtOffset", "在每个扇区的偏移", 12, 233, 160, 18);
    LblAtOffsetTail = makeLabel(this, "LblAtOffsetTail", "处", 246, 233, 16, 16);
    EdtAtOffset = makeFieldBeside(this, "EdtAtOffset", LblAtOffsetTail, 175, 231, 66, 22);
    EdtAtOffset->setText(QStringLiteral("0"));
    // Read as "在每个扇区的偏移 … 处": the check box says what the number is.
    EdtAtOffset->setAccessibleName(ChkAtOffset->text());
    LblProgress = makeLabel(this, "LblProgress", "进  度", 12, 259, 48, 16);
    WorkBar = placeControl(new QProgressBar(this), "WorkBar", 61, 258, 376, 17);
    WorkBar->setRange(0, 1000);
    WorkBar->setValue(0);
    WorkBar->setTextVisible(false);
    WorkBar->setAccessibleName(LblProgress->text());
    // Three lines: an end with an unreadable sector, its reason and the
    // sectors passed over reads whole, broken between words.
    LblStatus = makeLabel(this, "LblStatus", "", 12, 282, 425, 48);
    LblStatus->setWordWrap(true);
    LblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    BtnBegin = makeButton(this, "BtnBegin", kFindStartCaption, 96, 338, 100, 33);
    BtnExit = makeButton(this, "BtnExit", kFindExitCaption, 240, 338, 100, 33);

    connect(BtnBegin, &QPushButton::clicked, this, [this] { BtnBeginClick(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExitClick(); });
    connect(LstHits->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { LstHitsClick(); });

    setTabOrderWithin(
        {EdtPattern, CmbKind, ChkIgnoreCase, ChkAtOffset, EdtAtOffset, BtnBegin, BtnExit, LstHits});
    applyTabOrder(this);
}
