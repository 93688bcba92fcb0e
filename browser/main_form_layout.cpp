// The main window's controls, positions, captions, fonts and tab order.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include "browser/main_form.h"
#include "widgets/click_list_box.h"
#include "widgets/form_fonts.h"
#include "widgets/form_widgets.h"
#include "widgets/hex_grid.h"
#include "widgets/radio_button.h"
#include "widgets/strict_scroll_bar.h"
#include "widgets/tab_order.h"
#include "widgets/up_down.h"

namespace {

QLabel* label(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
              int height) {
    auto* label = placeControl(new QLabel(QString::fromUtf8(caption), parent), name, left, top,
                               width, height);
    label->setFont(simSunFont());
    return label;
}

// Right-aligned, sunken, empty at start. A screen reader reads the value as its
// name and the caption beside it as its label; the caption's buddy links the two.
QLabel* staticText(QWidget* parent, const char* name, QLabel* caption, int left, int top, int width,
                   int height) {
    auto* text = placeControl(new QLabel(parent), name, left, top, width, height);
    text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setAccessibleDescription(caption->text());
    text->setFocusPolicy(Qt::NoFocus);
    if (!caption->buddy()) caption->setBuddy(text);
    return text;
}

QLineEdit* edit(QWidget* parent, const char* name, const char* text, QLabel* caption, int left,
                int top, int width, int height) {
    auto* edit = placeControl(new QLineEdit(QString::fromLatin1(text), parent), name, left, top,
                              width, height);
    edit->setFrame(true);
    edit->setAccessibleName(caption->text());
    caption->setBuddy(edit);
    return edit;
}

// A plain top-level widget reads as a filler to a screen reader; the main
// window is announced as a window, as the search dialog is as a dialog.
QAccessibleInterface* MainWindowAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TFmMain") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

QGroupBox* groupBox(QWidget* parent, const char* name, const char* caption, int left, int top,
                    int width, int height) {
    return placeControl(new QGroupBox(QString::fromUtf8(caption), parent), name, left, top, width,
                        height);
}

}  // namespace

void TFmMain::buildLayout() {
    static const bool accessibleAsWindow =
        (QAccessible::installFactory(MainWindowAccessible), true);
    Q_UNUSED(accessibleAsWindow);
    setObjectName(QStringLiteral("FmMain"));
    setWindowTitle(QString::fromUtf8(kMainCaption));
    setAccessibleName(QString::fromUtf8(kMainCaption));
    setFont(simSunFont());
    // A fixed dialog border: no resizing, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(892, 604);

    Panel1 = placeControl(new QFrame(this), "Panel1", 0, 0, 700, 604);
    buildHexView();
    SclBar = placeControl(new StrictScrollBar(Panel1), "SclBar", 682, 0, 17, 601);
    SclBar->setMin(1);
    SclBar->setMax(100);
    SclBar->setPosition(1);
    SclBar->setAccessibleName(QStringLiteral("位置"));
    SclBar->raise();  // covers the view's own scroll bar strip
    SclBar->OnChange = [this] { SclBarChange(); };

    Panel3 = placeControl(new QFrame(this), "Panel3", 700, 0, 192, 604);
    Label10 = label(Panel3, "Label10", "磁盘", 9, 4, 32, 16);
    Label10->installEventFilter(this);
    ListDriver = placeControl(new ClickListBox(Panel3), "ListDriver", 8, 21, 178, 80);
    ListDriver->setAccessibleName(Label10->text());
    Label10->setBuddy(ListDriver);
    ListDriver->OnClick = [this] { ListDriverClick(); };

    GroupBox2 = groupBox(Panel3, "GroupBox2", "信息", 8, 104, 178, 163);
    Label1 = label(GroupBox2, "Label1", "柱面数", 8, 25, 48, 16);
    Label2 = label(GroupBox2, "Label2", "磁头数", 8, 47, 48, 16);
    Label3 = label(GroupBox2, "Label3", "扇区数", 8, 69, 48, 16);
    Label7 = label(GroupBox2, "Label7", "字节数", 8, 91, 48, 16);
    Label8 = label(GroupBox2, "Label8", "总容量", 9, 113, 48, 16);
    DrvCylinders = staticText(GroupBox2, "DrvCylinders", Label1, 58, 24, 113, 20);
    DrvTracks = staticText(GroupBox2, "DrvTracks", Label2, 58, 46, 113, 20);
    DrvSectors = staticText(GroupBox2, "DrvSectors", Label3, 58, 68, 113, 20);
    DrvBytesPerSector = staticText(GroupBox2, "DrvBytesPerSector", Label7, 58, 90, 113, 20);
    DrvSizeGBytes = staticText(GroupBox2, "DrvSizeGBytes", Label8, 58, 112, 113, 20);
    DrvSize = staticText(GroupBox2, "DrvSize", Label8, 8, 134, 163, 20);

    GroupBox3 = groupBox(Panel3, "GroupBox3", "位置", 8, 269, 178, 174);
    Label4 = label(GroupBox3, "Label4", "柱面", 8, 21, 32, 16);
    Label5 = label(GroupBox3, "Label5", "磁头", 8, 47, 32, 16);
    Label6 = label(GroupBox3, "Label6", "扇区", 8, 76, 32, 16);
    Label9 = label(GroupBox3, "Label9", "起始扇区", 8, 104, 64, 16);
    EdtCurCdr = edit(GroupBox3, "EdtCurCdr", "0", Label4, 46, 20, 109, 20);
    EdtCurTrk = edit(GroupBox3, "EdtCurTrk", "0", Label5, 46, 47, 109, 20);
    EdtCurStr = edit(GroupBox3, "EdtCurStr", "1", Label6, 46, 75, 109, 20);
    EdtCurPos = staticText(GroupBox3, "EdtCurPos", Label9, 72, 103, 100, 20);
    BtnRead = makeButton(GroupBox3, "BtnRead", "定位扇区(&R)", 32, 133, 120, 36);
    UpDnCdr = placeControl(new UpDown(0, 10, 0, GroupBox3), "UpDnCdr", 155, 17, 17, 25);
    UpDnTrk = placeControl(new UpDown(0, 254, 0, GroupBox3), "UpDnTrk", 155, 44, 17, 25);
    UpDnStr = placeControl(new UpDown(1, 63, 1, GroupBox3), "UpDnStr", 155, 72, 17, 25);
    UpDnTrk->setFocusPolicy(Qt::NoFocus);  // only the cylinder up-down is a tab stop
    UpDnStr->setFocusPolicy(Qt::NoFocus);
    for (UpDown* upDown : {UpDnCdr, UpDnTrk, UpDnStr}) {
        upDown->setAccessibleName(upDown == UpDnCdr   ? Label4->text()
                                  : upDown == UpDnTrk ? Label5->text()
                                                      : Label6->text());
        upDown->OnChangingEx = [this, upDown](bool& allow, int value, UpDownDirection direction) {
            UpDnChangingEx(upDown, allow, value, direction);
        };
    }
    for (QLineEdit* position : {EdtCurCdr, EdtCurTrk, EdtCurStr})
        position->installEventFilter(this);

    GroupBox1 = groupBox(Panel3, "GroupBox1", "方式", 8, 445, 178, 73);
    StlCdr = placeControl(new RadioButton(QStringLiteral("以柱面为单位浏览"), GroupBox1), "StlCdr",
                          8, 24, 161, 17);
    StlTrk = placeControl(new RadioButton(QStringLiteral("以磁头为单位浏览"), GroupBox1), "StlTrk",
                          8, 48, 161, 17);

    BtnSeek = makeButton(Panel3, "BtnSeek", "搜索系统标志扇区(&R)", 7, 521, 178, 36);
    BtnExit = makeButton(Panel3, "BtnExit", "关闭(&X)", 7, 560, 178, 36);
    connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExitClick(); });
    // Both buttons carry the letter R; Alt+R goes to the locate button, which
    // comes first in the window, and clicks it without moving the focus once
    // the focused position edit has passed its exit check.
    BtnRead->setShortcut(QKeySequence());
    BtnSeek->setShortcut(QKeySequence());
    auto* locate = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_R), this);
    connect(locate, &QShortcut::activated, this, [this] { locateByAccelerator(); });
    // Ctrl+G opens the 转到扇区 window over this one.
    auto* goTo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    connect(goTo, &QShortcut::activated, this, [this] { GoToSectorOpen(); });
    for (QWidget* button :
         std::initializer_list<QWidget*>{BtnRead, BtnSeek, BtnExit, StlCdr, StlTrk})
        button->installEventFilter(this);
    connect(BtnRead, &QPushButton::clicked, this, [this] { BtnReadClick(); });
    connect(BtnSeek, &QPushButton::clicked, this, [this] { BtnSeekClick(); });
    // A radio button's click is raised only when it becomes checked.
    for (QRadioButton* mode : {StlCdr, StlTrk}) {
        connect(mode, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked) ReadStyleChange();
        });
    }

    // Tab order within each parent. The static texts, UpDnTrk and UpDnStr
    // are no tab stops, and a browse mode is one only while it is checked.
    setTabOrderWithin({Panel1, Panel3});
    setTabOrderWithin({Vst, SclBar});
    setTabOrderWithin({GroupBox3, GroupBox2, ListDriver, BtnExit, BtnSeek, GroupBox1});
    setTabOrderWithin(
        {EdtCurCdr, EdtCurTrk, EdtCurStr, EdtCurPos, BtnRead, UpDnCdr, UpDnTrk, UpDnStr});
    setTabOrderWithin(
        {DrvCylinders, DrvTracks, DrvSectors, DrvBytesPerSector, DrvSizeGBytes, DrvSize});
    setTabOrderWithin({StlCdr, StlTrk});
    applyTabOrder(this);
}

void TFmMain::buildHexView() {
    Vst = placeControl(new HexGrid(Panel1), "Vst", 1, 1, 698, 602);
    Vst->setFont(simSunFont());
    Vst->setAccessibleName(QStringLiteral("扇区数据"));
    // The view keeps its own scroll bar, also when a sector fits; its strip
    // lies under SclBar.
    Vst->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Vst->horizontalHeader()->setFont(simSunFont());
    // Header texts line up character for character with the rows below.
    Vst->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette headerPalette = Vst->horizontalHeader()->palette();
    headerPalette.setColor(QPalette::ButtonText, Qt::blue);
    Vst->horizontalHeader()->setPalette(headerPalette);
    Vst->hexModel().setColumnTitles(
        {QStringLiteral("0123456789ABC"),
         QStringLiteral(" 0  1  2  3  4  5  6  7 -  8  9  A  B  C  D  E  F"),
         QStringLiteral("0123456789ABCDEF")});
    Vst->hexModel().setColumnBackground(0, palette().button());  // the offset column in button face
    Vst->setColumn(0, 118, 80, 150);
    Vst->setColumn(1, 415, 100, 450);
    Vst->setColumn(2, 145, 100, 200);
    Vst->hexModel().setTextCallback(
        [this](const HexRow* row, int column) { return VstGetText(row, column); });

    // The context menu lists the windows that open beside this one
    // (addViewCommand); the right button and the Menu key open it.
    HexViewMenu = new QMenu(Vst);
    HexViewMenu->setObjectName(QStringLiteral("HexViewMenu"));
    HexViewMenu->setFont(simSunFont());
    Vst->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Vst, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!HexViewMenu->isEmpty()) HexViewMenu->popup(Vst->viewport()->mapToGlobal(at));
    });
}

void TFmMain::addViewCommand(const QString& caption, const QKeySequence& shortcut,
                             std::function<void()> open) {
    auto* command = new QAction(caption, this);
    command->setShortcut(shortcut);
    command->setShortcutContext(Qt::WindowShortcut);
    connect(command, &QAction::triggered, this, [open = std::move(open)] { open(); });
    addAction(command);  // the shortcut, anywhere in this window
    HexViewMenu->addAction(command);
}
