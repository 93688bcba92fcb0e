#include "search/seek_form.h"
#include "widgets/unreadable_summary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/main_form.h"
#include "disk/chs.h"
#include "disk/result_line.h"
#include "platform/code_page.h"
#include "platform/faulty_device_api.h"
#include "tests/support/fake_device_api.h"
#include "tests/support/recording_app_service.h"
#include "widgets/app_service.h"
#include "widgets/click_list_box.h"
#include "widgets/hex_grid.h"
#include "widgets/strict_scroll_bar.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// How a hit appears in the list.
QString shownLine(std::uint32_t c, std::uint32_t h, std::uint32_t s) {
    return QString::fromStdString(gbkToUtf8(FormatResultLine(c, h, s)));
}

// The main window and the search window over one fake drive, with message
// boxes and event pumps recorded. onPump acts inside the scan's pump the way
// an event handled there would; pumps() counts them.
class SeekFormTest : public testing::Test {
protected:
    SeekFormTest() { previous_ = AppService::install(&app); }
    ~SeekFormTest() override {
        seek.reset();
        main.reset();
        AppService::install(previous_);
    }

    // 4 cylinders × 2 heads × 4 sectors of 512 bytes: 8 tracks of 2048 bytes.
    void openOn(std::uint32_t cylinders = 4, std::uint32_t heads = 2, std::uint32_t sectors = 4) {
        FakeDrive drive = FakeDrive::withGeometry(cylinders, heads, sectors, 512);
        drive.sizeBytes += std::uint64_t{sectorsPastCylinders} * 512;
        device.addDrive(drivePathOf(0), drive);
        for (const auto& [c, h, s] : hits_) {
            const std::uint64_t lba = (std::uint64_t{c} * heads + h) * sectors + s - 1;
            device.drive(drivePathOf(0)).put((lba + 1) * 512 - 2, {0x55, 0xAA});
        }
        main = std::make_unique<TFmMain>(device, state);
        seek = std::make_unique<TFmSeekDisk>(*main);
        main->show();
        app.onProcessMessages = [this] {
            if (onPump) onPump(app.processCount);
        };
        device.clearCalls();
    }
    void hit(std::uint32_t c, std::uint32_t h, std::uint32_t s) { hits_.push_back({c, h, s}); }

    // Shown without its modal loop, as BtnSeekClick would fill it.
    void showFrom(std::uint32_t c, std::uint32_t h) {
        seek->EdtBgnCdr->setText(QString::number(c));
        seek->EdtBgnTrk->setText(QString::number(h));
        seek->show();
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void clickLine(int row) {
        const QRect rect = seek->LstBox->visualItemRect(seek->LstBox->item(row));
        QTest::mouseClick(seek->LstBox->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // The window system's close request, as the close box and Alt+F4 make it.
    void closeBox() { seek->windowHandle()->close(); }

    // The tracks read, as "c,h", in order; single-sector reads of the main
    // window's view are left out.
    std::vector<std::string> trackReads() const {
        std::vector<std::string> tracks;
        const std::uint64_t trackBytes = std::uint64_t{state.SectorsPerTrack} * 512;
        for (const auto& call : device.callsOf(DeviceCall::Kind::ReadFile)) {
            if (call.bytesToRead != trackBytes) continue;
            const std::uint64_t track = call.position / trackBytes;
            tracks.push_back(std::to_string(track / state.TracksPerCylinder) + "," +
                             std::to_string(track % state.TracksPerCylinder));
        }
        return tracks;
    }
    std::vector<QString> lines() const {
        std::vector<QString> texts;
        for (int i = 0; i < seek->LstBox->count(); ++i)
            texts.push_back(seek->LstBox->item(i)->text());
        return texts;
    }
    std::vector<QString> boxTexts() const {
        std::vector<QString> texts;
        for (const auto& box : app.shown) texts.push_back(box.text);
        return texts;
    }
    QString caption() const { return seek->BtnBegin->text(); }
    QString position() const { return seek->EdtCurCdr->text() + "," + seek->EdtCurTrk->text(); }

    FakeDeviceApi device;
    DriveState state;
    RecordingAppService app;
    std::function<void(int pump)> onPump;
    std::uint32_t sectorsPastCylinders = 0;  // the drive's sectors after its last whole cylinder
    std::unique_ptr<TFmMain> main;
    std::unique_ptr<TFmSeekDisk> seek;

private:
    struct Hit {
        std::uint32_t c, h, s;
    };
    std::vector<Hit> hits_;
    AppService* previous_ = nullptr;
};

const std::vector<std::string> kAllTracks = {"0,0", "0,1", "1,0", "1,1",
                                             "2,0", "2,1", "3,0", "3,1"};

TEST_F(SeekFormTest, IsLaidOutAsDesigned) {
    openOn();
    struct Control {
        QWidget* widget;
        const char* name;
        QRect geometry;
        const char* text;  // caption, or the accessible name of a control without one
    };
    const Control controls[] = {
        {seek->LstBox, "LstBox", {13, 16, 423, 153}, "系统标志扇区搜索"},
        {seek->Label1, "Label1", {12, 182, 80, 16}, "起始柱面号"},
        {seek->EdtBgnCdr, "EdtBgnCdr", {97, 179, 144, 22}, "起始柱面号"},
        {seek->Label2, "Label2", {250, 182, 80, 16}, "起始磁头号"},
        {seek->EdtBgnTrk, "EdtBgnTrk", {334, 179, 103, 22}, "起始磁头号"},
        {seek->Label3, "Label3", {12, 208, 80, 16}, "当前柱面号"},
        {seek->EdtCurCdr, "EdtCurCdr", {97, 205, 144, 22}, "当前柱面号"},
        {seek->Label4, "Label4", {250, 208, 80, 16}, "当前磁头号"},
        {seek->EdtCurTrk, "EdtCurTrk", {334, 205, 103, 22}, "当前磁头号"},
        {seek->Label5, "Label5", {12, 233, 48, 16}, "进  度"},
        {seek->WorkBar, "WorkBar", {61, 232, 376, 17}, "进  度"},
        {seek->BtnBegin, "BtnBegin", {96, 261, 100, 33}, "开始(&S)"},
        {seek->BtnExit, "BtnExit", {240, 261, 100, 33}, "退出(&X)"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.widget->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.widget->parentWidget(), seek.get());
        EXPECT_EQ(c.widget->geometry(), c.geometry);
        EXPECT_EQ(c.widget->font().pixelSize(), 16);
        if (auto* label = qobject_cast<QLabel*>(c.widget)) {
            EXPECT_EQ(label->text(), utf8(c.text));
        } else if (auto* button = qobject_cast<QPushButton*>(c.widget)) {
            EXPECT_EQ(button->text(), utf8(c.text));
            EXPECT_FALSE(button->isDefault());
        } else {
            EXPECT_EQ(c.widget->accessibleName(), utf8(c.text));
        }
        if (auto* edit = qobject_cast<QLineEdit*>(c.widget)) {
            EXPECT_TRUE(edit->isReadOnly());
            EXPECT_EQ(edit->text(), "");
        }
    }
    EXPECT_EQ(seek->windowTitle(), utf8("系统标志扇区搜索"));
    EXPECT_EQ(seek->size(), QSize(452, 306));
    EXPECT_EQ(seek->minimumSize(), seek->maximumSize());
    EXPECT_EQ(seek->font().families().front(), utf8("宋体"));
    const Qt::WindowFlags flags = seek->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(seek->WorkBar->minimum(), 0);
    EXPECT_EQ(seek->WorkBar->maximum(), 100);
    EXPECT_EQ(seek->WorkBar->value(), 0);
    EXPECT_EQ(seek->LstBox->count(), 0);
    EXPECT_FALSE(seek->isVisible());
    EXPECT_EQ(main->FmSeekDisk, seek.get());

    // Tab order: the start fields, the buttons, the current fields, the list;
    // the progress bar takes no focus.
    std::vector<QString> tabStops;
    QWidget* widget = seek->EdtBgnCdr;
    do {
        if (widget->focusPolicy() & Qt::TabFocus) tabStops.push_back(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != seek->EdtBgnCdr && tabStops.size() < 20);
    EXPECT_THAT(tabStops, ElementsAre("EdtBgnCdr", "EdtBgnTrk", "BtnBegin", "BtnExit", "EdtCurCdr",
                                      "EdtCurTrk", "LstBox"));
}

// Tab and Shift+Tab, pressed on whatever holds the focus, walk the tab stops
// in the layout's order and wrap round; the list lets Tab go on.
TEST_F(SeekFormTest, TabWalksTheLayoutsOrderBothWays) {
    hit(0, 0, 1);
    openOn();
    showFrom(0, 0);
    click(seek->BtnBegin);  // a hit in the list, and a current line
    seek->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(seek.get()));
    seek->LstBox->setCurrentRow(0);
    const std::vector<QString> stops = {"EdtBgnCdr", "EdtBgnTrk", "BtnBegin", "BtnExit",
                                        "EdtCurCdr", "EdtCurTrk", "LstBox"};
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
        seek->LstBox->setFocus(Qt::TabFocusReason);
        std::vector<QString> visited;
        for (std::size_t press = 0; press < stops.size(); ++press) {
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            if (forward) {
                QTest::keyClick(focused, Qt::Key_Tab);
            } else {
                QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
            }
            visited.push_back(QApplication::focusWidget()->objectName());
        }
        std::vector<QString> expected = stops;
        if (!forward) std::reverse(expected.begin(), expected.end() - 1);
        EXPECT_EQ(visited, expected);
    }
    EXPECT_THAT(boxTexts(), IsEmpty());
}

TEST_F(SeekFormTest, OpensModallyFromTheMainWindowsPositionCentredOnIt) {
    openOn();
    state.CurCylinder = 3;
    state.CurHead = 1;
    main->move(40, 30);
    bool sawModal = false;
    QTimer::singleShot(0, seek.get(), [&] {
        sawModal = true;
        EXPECT_TRUE(seek->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), seek.get());
        EXPECT_EQ(seek->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(seek->EdtBgnCdr->text(), "3");
        EXPECT_EQ(seek->EdtBgnTrk->text(), "1");
        EXPECT_EQ(seek->frameGeometry().center(), main->frameGeometry().center());
        EXPECT_EQ(seek->windowHandle()->transientParent(), main->windowHandle());
        click(seek->BtnExit);
    });
    // The modal loop must end; a window left open would block the test.
    QTimer::singleShot(10000, seek.get(), [&] {
        ADD_FAILURE() << "the search window is still open";
        seek->done(0);
    });
    click(main->BtnSeek);
    EXPECT_TRUE(sawModal);
    EXPECT_FALSE(seek->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_THAT(boxTexts(), IsEmpty());
}

TEST_F(SeekFormTest, AFullScanListsEveryHitAndEndsWithTheStopCaption) {
    hit(0, 0, 1);
    hit(1, 1, 4);
    hit(3, 1, 2);
    hit(3, 1, 3);
    openOn();
    device.drive(drivePathOf(0)).put((9 + 1) * 512 - 2, {0xAA, 0x55});  // reversed: no hit
    showFrom(0, 0);

    click(seek->BtnBegin);
    EXPECT_EQ(trackReads(), kAllTracks);
    EXPECT_THAT(lines(), ElementsAre(shownLine(0, 0, 1), shownLine(1, 1, 4), shownLine(3, 1, 2),
                                     shownLine(3, 1, 3)));
    // The item keeps the line's own GBK bytes.
    EXPECT_EQ(seek->LstBox->item(1)->data(Qt::UserRole).toByteArray().toStdString(),
              FormatResultLine(1, 1, 4));
    EXPECT_EQ(position(), "3,1");
    EXPECT_EQ(seek->WorkBar->value(), 100);
    EXPECT_EQ(caption(), utf8(kStopCaption));
    EXPECT_EQ(app.processCount, 8);
    EXPECT_THAT(boxTexts(), IsEmpty());
    EXPECT_EQ(device.openHandleCount(), 0);

    // Ended: every close request is refused with the guard's message.
    closeBox();
    closeBox();
    EXPECT_TRUE(seek->isVisible());
    ASSERT_EQ(app.shown.size(), 2u);
    for (const auto& box : app.shown) {
        EXPECT_EQ(box.text, utf8("请停止搜索后再关闭本窗口。"));
        EXPECT_EQ(box.caption, utf8("提示"));
        EXPECT_EQ(box.icon, MessageIcon::Warning);
    }

    // One click only turns the caption; the next one starts afresh.
    device.clearCalls();
    click(seek->BtnBegin);
    EXPECT_EQ(caption(), utf8(kStartCaption));
    EXPECT_THAT(trackReads(), IsEmpty());
    EXPECT_EQ(lines().size(), 4u);
    click(seek->BtnBegin);
    EXPECT_EQ(trackReads(), kAllTracks);
    EXPECT_EQ(lines().size(), 4u);
    EXPECT_EQ(caption(), utf8(kStopCaption));
}

// The scan walks cylinders; the sectors after the last whole one are said
// in a line after the hits, which moves nothing when clicked.
TEST_F(SeekFormTest, AFullScanEndsWithALineOnTheSectorsPastTheLastCylinder) {
    hit(1, 1, 4);
    sectorsPastCylinders = 3;
    openOn();
    showFrom(0, 0);
    click(seek->BtnBegin);
    EXPECT_THAT(lines(), ElementsAre(shownLine(1, 1, 4), utf8(kPastCylindersNote).arg(3)));
    clickLine(0);
    EXPECT_EQ(main->ViewLba, 15u);
    clickLine(1);
    EXPECT_EQ(main->ViewLba, 15u);
    EXPECT_THAT(boxTexts(), IsEmpty());
}

TEST_F(SeekFormTest, StartsAtTheStartFieldsAndShowsTheShareOfTracksScanned) {
    hit(0, 1, 1);  // before the start: not scanned
    hit(2, 1, 4);
    openOn();
    showFrom(1, 1);
    click(seek->BtnBegin);
    EXPECT_THAT(trackReads(), ElementsAre("1,1", "2,1", "3,1"));
    EXPECT_THAT(lines(), ElementsAre(shownLine(2, 1, 4)));
    EXPECT_EQ(seek->WorkBar->value(), 100);
    EXPECT_EQ(position(), "3,1");
}

TEST_F(SeekFormTest, StopEndsTheScanAfterTheCurrentTrack) {
    hit(0, 0, 2);
    hit(1, 1, 1);
    openOn();
    showFrom(0, 0);
    onPump = [this](int pump) {
        if (pump == 3) click(seek->BtnBegin);
    };
    click(seek->BtnBegin);
    EXPECT_THAT(trackReads(), ElementsAre("0,0", "0,1", "1,0"));
    EXPECT_THAT(lines(), ElementsAre(shownLine(0, 0, 2)));
    EXPECT_EQ(caption(), utf8(kStartCaption));
    // The fields and the bar catch up with the last track attempted.
    EXPECT_EQ(position(), "1,0");
    EXPECT_EQ(seek->WorkBar->value(), 37);

    // Idle: closing is allowed.
    closeBox();
    EXPECT_FALSE(seek->isVisible());
    EXPECT_THAT(boxTexts(), IsEmpty());
}

enum class CloseRequest { CloseBox, EscapeKey };

struct DeferredCloseCase {
    CloseRequest request;
    bool stopAfterwards;
};

class DeferredClose : public SeekFormTest, public testing::WithParamInterface<DeferredCloseCase> {
protected:
    void request(CloseRequest kind) {
        if (kind == CloseRequest::CloseBox) {
            closeBox();
        } else {
            QTest::keyClick(seek->BtnExit, Qt::Key_Escape);
        }
    }
};

// A close asked for during a scan changes nothing until the scan returns;
// then it goes ahead if the scan was stopped, and meets the guard if not.
// Escape is no close request: nothing is noted, and the window stays.
TEST_P(DeferredClose, IsDecidedWhenTheScanReturns) {
    const DeferredCloseCase c = GetParam();
    openOn();
    showFrom(0, 0);
    bool visibleAfterRequest = false;
    onPump = [&](int pump) {
        if (pump == 2) {
            request(c.request);
            visibleAfterRequest = seek->isVisible();
            EXPECT_THAT(boxTexts(), IsEmpty());
        }
        if (pump == 4 && c.stopAfterwards) click(seek->BtnBegin);
    };
    click(seek->BtnBegin);
    EXPECT_TRUE(visibleAfterRequest);
    if (c.request == CloseRequest::EscapeKey) {
        EXPECT_EQ(trackReads().size(), c.stopAfterwards ? 4u : kAllTracks.size());
        EXPECT_TRUE(seek->isVisible());
        EXPECT_THAT(boxTexts(), IsEmpty());
        EXPECT_EQ(caption(), utf8(c.stopAfterwards ? kStartCaption : kStopCaption));
    } else if (c.stopAfterwards) {
        EXPECT_EQ(trackReads().size(), 4u);
        EXPECT_FALSE(seek->isVisible());
        EXPECT_THAT(boxTexts(), IsEmpty());
        EXPECT_EQ(caption(), utf8(kStartCaption));
    } else {
        EXPECT_EQ(trackReads(), kAllTracks);
        EXPECT_TRUE(seek->isVisible());
        EXPECT_THAT(boxTexts(), ElementsAre(utf8(kCloseGuardText)));
        EXPECT_EQ(caption(), utf8(kStopCaption));
        // The refused close is dropped, not kept for later.
        click(seek->BtnBegin);
        EXPECT_TRUE(seek->isVisible());
        EXPECT_EQ(boxTexts().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, DeferredClose,
                         testing::Values(DeferredCloseCase{CloseRequest::CloseBox, true},
                                         DeferredCloseCase{CloseRequest::CloseBox, false},
                                         DeferredCloseCase{CloseRequest::EscapeKey, true},
                                         DeferredCloseCase{CloseRequest::EscapeKey, false}),
                         [](const testing::TestParamInfo<DeferredCloseCase>& info) {
                             return std::string(info.param.request == CloseRequest::CloseBox
                                                    ? "CloseBox"
                                                    : "EscapeKey") +
                                    (info.param.stopAfterwards ? "ThenStop" : "ThenScanToTheEnd");
                         });

// Neither button is the window's default or cancel button: Return and Enter
// in an edit or the list, and Escape anywhere, change nothing, whether idle,
// scanning or ended.
TEST_F(SeekFormTest, ReturnAndEscapeAreNoRequestsInAnyState) {
    hit(1, 0, 2);
    openOn();
    showFrom(0, 0);
    seek->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(seek.get()));
    QSignalSpy begun(seek->BtnBegin, &QPushButton::clicked);
    QSignalSpy exited(seek->BtnExit, &QPushButton::clicked);
    const auto pressEverywhere = [this] {
        for (QWidget* target :
             {static_cast<QWidget*>(seek->EdtBgnCdr), static_cast<QWidget*>(seek->EdtBgnTrk),
              static_cast<QWidget*>(seek->EdtCurCdr), static_cast<QWidget*>(seek->EdtCurTrk),
              static_cast<QWidget*>(seek->LstBox)}) {
            target->setFocus(Qt::TabFocusReason);
            QTest::keyClick(target, Qt::Key_Return);
            QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
            QTest::keyClick(target, Qt::Key_Escape);
        }
        for (QPushButton* button : {seek->BtnBegin, seek->BtnExit}) {
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Escape);
        }
    };

    pressEverywhere();  // idle
    EXPECT_TRUE(seek->isVisible());
    EXPECT_EQ(caption(), utf8(kStartCaption));
    EXPECT_THAT(trackReads(), IsEmpty());

    onPump = [&](int pump) {
        if (pump == 2) pressEverywhere();
    };
    click(seek->BtnBegin);  // scanning: the keys arrive between two tracks
    onPump = nullptr;
    EXPECT_EQ(trackReads(), kAllTracks);  // not stopped
    EXPECT_TRUE(seek->isVisible());       // and no close noted, or the guard would speak
    EXPECT_EQ(caption(), utf8(kStopCaption));

    device.clearCalls();
    pressEverywhere();  // ended
    EXPECT_TRUE(seek->isVisible());
    EXPECT_EQ(caption(), utf8(kStopCaption));
    EXPECT_THAT(trackReads(), IsEmpty());
    EXPECT_THAT(lines(), ElementsAre(shownLine(1, 0, 2)));
    EXPECT_EQ(begun.count(), 1);
    EXPECT_EQ(exited.count(), 0);
    EXPECT_THAT(boxTexts(), IsEmpty());
}

// Return on a focused button clicks it once, as the mouse would, also inside
// a scan's pump.
TEST_F(SeekFormTest, ReturnOnAFocusedButtonClicksIt) {
    openOn();
    showFrom(0, 0);
    QSignalSpy begun(seek->BtnBegin, &QPushButton::clicked);
    QSignalSpy exited(seek->BtnExit, &QPushButton::clicked);
    seek->BtnBegin->setFocus(Qt::TabFocusReason);
    onPump = [this](int pump) {
        if (pump == 3) QTest::keyClick(seek->BtnBegin, Qt::Key_Return);
    };
    QTest::keyClick(seek->BtnBegin, Qt::Key_Return);  // starts, and stops in the third pump
    onPump = nullptr;
    EXPECT_EQ(begun.count(), 2);
    EXPECT_THAT(trackReads(), ElementsAre("0,0", "0,1", "1,0"));
    EXPECT_EQ(caption(), utf8(kStartCaption));

    seek->BtnExit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(seek->BtnExit, Qt::Key_Return);
    EXPECT_EQ(exited.count(), 1);
    EXPECT_FALSE(seek->isVisible());
    EXPECT_EQ(begun.count(), 2);
    EXPECT_THAT(boxTexts(), IsEmpty());
}

TEST_F(SeekFormTest, ExitDuringAScanStopsItAfterTheTrackAndCloses) {
    hit(0, 1, 3);
    openOn();
    showFrom(0, 0);
    onPump = [this](int pump) {
        if (pump == 2) {
            click(seek->BtnExit);
            // Stopped and turned, but still open until the scan returns.
            EXPECT_EQ(caption(), utf8(kStartCaption));
            EXPECT_TRUE(seek->isVisible());
        }
    };
    click(seek->BtnBegin);
    EXPECT_THAT(trackReads(), ElementsAre("0,0", "0,1"));
    EXPECT_EQ(app.processCount, 3);  // two tracks and the exit button's own pump
    EXPECT_FALSE(seek->isVisible());
    EXPECT_EQ(caption(), utf8(kStartCaption));
    EXPECT_EQ(position(), "0,1");
    EXPECT_THAT(lines(), ElementsAre(shownLine(0, 1, 3)));
    EXPECT_THAT(boxTexts(), IsEmpty());
}

TEST_F(SeekFormTest, ExitClosesWhenIdleAndWhenEnded) {
    openOn();
    for (const bool scanFirst : {false, true}) {
        SCOPED_TRACE(scanFirst ? "ended" : "idle");
        showFrom(0, 0);
        if (scanFirst) click(seek->BtnBegin);
        const int pumpsBefore = app.processCount;
        click(seek->BtnExit);
        EXPECT_EQ(app.processCount, pumpsBefore + 1);
        EXPECT_FALSE(seek->isVisible());
        EXPECT_EQ(caption(), utf8(kStartCaption));
    }
    EXPECT_THAT(boxTexts(), IsEmpty());
}

TEST_F(SeekFormTest, ReopeningKeepsTheHitsAndTheLastPosition) {
    hit(0, 0, 1);
    hit(1, 0, 2);
    hit(3, 0, 1);
    openOn();
    state.CurCylinder = 0;
    state.CurHead = 0;
    onPump = [this](int pump) {
        if (pump == 5) click(seek->BtnBegin);
    };
    QTimer::singleShot(0, seek.get(), [this] {
        click(seek->BtnBegin);
        click(seek->BtnExit);
    });
    click(main->BtnSeek);
    ASSERT_FALSE(seek->isVisible());
    const std::vector<QString> hits = {shownLine(0, 0, 1), shownLine(1, 0, 2)};
    EXPECT_EQ(lines(), hits);
    EXPECT_EQ(position(), "2,0");

    onPump = nullptr;
    state.CurCylinder = 2;
    state.CurHead = 1;
    bool checked = false;
    QTimer::singleShot(0, seek.get(), [&] {
        checked = true;
        EXPECT_EQ(lines(), hits);
        EXPECT_EQ(position(), "2,0");
        EXPECT_EQ(seek->WorkBar->value(), 62);
        EXPECT_EQ(seek->EdtBgnCdr->text(), "2");
        EXPECT_EQ(seek->EdtBgnTrk->text(), "1");
        EXPECT_EQ(caption(), utf8(kStartCaption));
        click(seek->BtnExit);
    });
    click(main->BtnSeek);
    EXPECT_TRUE(checked);
}

class JumpTest : public SeekFormTest {
protected:
    // 2000 cylinders × 16 heads × 63 sectors; the scan from 1234/5 is stopped
    // after two tracks.
    void scanTwoTracks() {
        hit(1234, 5, 1);
        hit(1234, 5, 63);
        hit(1234, 6, 7);
        openOn(2000, 16, 63);
        showFrom(1234, 5);
        onPump = [this](int pump) {
            if (pump == 2) click(seek->BtnBegin);
        };
        click(seek->BtnBegin);
        onPump = nullptr;
        ASSERT_EQ(seek->LstBox->count(), 3);
        seek->activateWindow();
        seek->LstBox->setFocus();
    }
    // The main window shows sector (c, h, s) in sector mode.
    void expectMainWindowOn(std::uint32_t c, std::uint32_t h, std::uint32_t s) {
        const std::uint32_t lba = ChsToLba(state, c, h, s);
        EXPECT_EQ(main->EdtCurCdr->text(), QString::number(c));
        EXPECT_EQ(main->EdtCurTrk->text(), QString::number(h));
        EXPECT_EQ(main->EdtCurStr->text(), QString::number(s));
        EXPECT_EQ(main->EdtCurPos->text(), QString::number(lba));
        EXPECT_EQ(state.CurCylinder, c);
        EXPECT_EQ(state.CurHead, h);
        EXPECT_EQ(state.CurSector, s);
        EXPECT_EQ(state.CurLba, lba);
        EXPECT_EQ(main->ViewLba, lba);
        EXPECT_EQ(main->SclBar->Position(), static_cast<int>(lba) + 1);
        EXPECT_FALSE(main->StlCdr->isChecked());
        EXPECT_FALSE(main->StlTrk->isChecked());
        // Every hit ends with the signature, in the view's last row.
        const QString lastRow = main->Vst->model()->index(31, 1).data().toString();
        EXPECT_TRUE(lastRow.endsWith("55 AA ")) << lastRow.toStdString();
    }
};

TEST_F(JumpTest, ClickingAHitMovesTheMainWindowToIt) {
    scanTwoTracks();
    clickLine(1);
    expectMainWindowOn(1234, 5, 63);
    // 16 pixels as designed, or the line height of a taller stand-in font.
    EXPECT_EQ(seek->LstBox->visualItemRect(seek->LstBox->item(1)).height(),
              std::max(16, seek->LstBox->fontMetrics().height()));
    EXPECT_TRUE(seek->isVisible());
    EXPECT_THAT(boxTexts(), IsEmpty());
}

TEST_F(JumpTest, ArrowKeysJumpToEachLineReached) {
    scanTwoTracks();
    clickLine(0);
    expectMainWindowOn(1234, 5, 1);
    QTest::keyClick(seek->LstBox, Qt::Key_Down);
    expectMainWindowOn(1234, 5, 63);
    QTest::keyClick(seek->LstBox, Qt::Key_Down);
    expectMainWindowOn(1234, 6, 7);
    QTest::keyClick(seek->LstBox, Qt::Key_Up);
    expectMainWindowOn(1234, 5, 63);
    EXPECT_THAT(boxTexts(), IsEmpty());
}

TEST_F(SeekFormTest, AHitSelectedDuringAScanMovesTheMainWindowAndTheScanGoesOn) {
    hit(0, 0, 3);
    hit(2, 1, 1);
    openOn();
    showFrom(0, 0);
    onPump = [this](int pump) {
        if (pump == 1) clickLine(0);
    };
    click(seek->BtnBegin);
    EXPECT_EQ(trackReads(), kAllTracks);
    EXPECT_EQ(state.CurLba, 2u);
    EXPECT_EQ(main->EdtCurStr->text(), "3");
    EXPECT_EQ(main->ViewLba, 2u);
    EXPECT_EQ(lines().size(), 2u);
    EXPECT_EQ(caption(), utf8(kStopCaption));
}

// A track that cannot be read ends the search as a stop does, with a box
// that says where and why; the hits found so far stay listed.
TEST_F(SeekFormTest, AFailedTrackReadTellsWhereAndWhyAndEndsAsAStop) {
    hit(0, 1, 1);
    hit(3, 0, 1);  // beyond the failed track
    openOn();
    device.drive(drivePathOf(0)).sizeBytes = (4 * 4 + 2) * 512;  // ends inside track 2,0
    showFrom(0, 0);
    click(seek->BtnBegin);
    EXPECT_THAT(trackReads(), ElementsAre("0,0", "0,1", "1,0", "1,1", "2,0"));
    EXPECT_THAT(lines(), ElementsAre(shownLine(0, 1, 1)));
    EXPECT_EQ(position(), "2,0");
    EXPECT_EQ(seek->WorkBar->value(), 62);
    EXPECT_EQ(caption(), utf8(kStartCaption));
    ASSERT_EQ(app.shown.size(), 1u);
    EXPECT_TRUE(
        app.shown[0].text.startsWith(QStringLiteral("柱面 2 磁头 0 读取失败，搜索已停止。")))
        << app.shown[0].text.toStdString();
    EXPECT_EQ(app.shown[0].caption, utf8(kTrackUnreadableCaption));
    EXPECT_EQ(app.shown[0].icon, MessageIcon::Error);
    // Stopped: the close guard no longer holds the window.
    closeBox();
    EXPECT_FALSE(seek->isVisible());
    EXPECT_EQ(app.shown.size(), 1u);
}

// Unreadable sectors do not end the search: the hits around them are listed,
// and one box at the end says how many sectors could not be read and where,
// the first ranges with their reasons and how many more.
struct UnreadableCase {
    const char* faults;
    std::vector<const char*> said;
};

class SeekUnreadableTest : public SeekFormTest,
                           public testing::WithParamInterface<UnreadableCase> {};

TEST_P(SeekUnreadableTest, TheSearchGoesOnAndEndsWithOneBoxSayingWhere) {
    hit(0, 1, 4);
    hit(3, 0, 1);  // beyond the unreadable sectors
    openOn();
    FaultyDeviceApi faulty(device, parseFaultList(GetParam().faults));
    seek.reset();
    main.reset();
    main = std::make_unique<TFmMain>(faulty, state);
    seek = std::make_unique<TFmSeekDisk>(*main);
    showFrom(0, 0);
    app.shown.clear();
    click(seek->BtnBegin);
    EXPECT_THAT(lines(), ElementsAre(shownLine(0, 1, 4), shownLine(3, 0, 1)));
    EXPECT_THAT(trackReads(), testing::SizeIs(8));
    ASSERT_EQ(app.shown.size(), 1u);
    for (const char* text : GetParam().said) {
        EXPECT_THAT(app.shown[0].text.toStdString(), testing::HasSubstr(text));
    }
    EXPECT_EQ(app.shown[0].caption, utf8(kUnreadableSummaryCaption));
    EXPECT_EQ(app.shown[0].icon, MessageIcon::Warning);
}

INSTANTIATE_TEST_SUITE_P(
    , SeekUnreadableTest,
    testing::Values(
        UnreadableCase{
            "bad=9",
            {"1 个扇区无法读取：\n扇区 9（柱面 1 磁头 0 扇区 2）：a bad sector (simulated"}},
        UnreadableCase{
            "bad=4-5,6",
            {"3 个扇区无法读取：\n扇区 4 至 6（柱面 0 磁头 1 扇区 1 至 柱面 0 磁头 1 扇区 3）"}},
        UnreadableCase{
            "bad=1,3,9,11,17,19,21",
            {"7 个扇区无法读取：", "扇区 17（柱面 2 磁头 0 扇区 2）", "\n另有 2 处无法读取。"}}));

// A start field above 2147483647 does not convert: the error reaches the
// exception display after the list was cleared and the caption turned.
TEST_F(SeekFormTest, AStartFieldThatDoesNotConvertReachesTheExceptionDisplay) {
    hit(0, 0, 1);
    openOn();
    showFrom(0, 0);
    click(seek->BtnBegin);
    click(seek->BtnExit);
    ASSERT_EQ(lines().size(), 1u);

    struct Start {
        std::uint32_t cylinder, head;
    };
    for (const Start start : {Start{0x80000000u, 0}, Start{0, 0xFFFFFFFFu}}) {
        SCOPED_TRACE(start.cylinder);
        app.shown.clear();
        device.clearCalls();
        bool clicked = false;
        QTimer::singleShot(0, seek.get(), [&] {
            clicked = true;
            click(seek->BtnBegin);
            EXPECT_TRUE(seek->isVisible());
            EXPECT_EQ(caption(), utf8(kStopCaption));
            EXPECT_THAT(lines(), IsEmpty());
            click(seek->BtnBegin);
            click(seek->BtnExit);
        });
        seek->showModalFrom(start.cylinder, start.head);
        EXPECT_TRUE(clicked);
        const QString bad = QString::number(start.cylinder ? start.cylinder : start.head);
        ASSERT_EQ(app.shown.size(), 1u);
        EXPECT_EQ(app.shown[0].text, "'" + bad + "' is not a valid integer value.");
        EXPECT_EQ(app.shown[0].caption, QString::fromLatin1(kApplicationTitle));
        EXPECT_EQ(app.shown[0].icon, MessageIcon::Error);
        EXPECT_THAT(trackReads(), IsEmpty());
        EXPECT_FALSE(seek->isVisible());
    }
}

// Stop and start handled in the same pump: the new scan runs nested inside
// the interrupted one, which goes on afterwards since the new scan cleared
// the stop flag and ran to its end.
TEST_F(SeekFormTest, AStartAfterAStopInOnePumpNestsANewScan) {
    hit(0, 0, 1);
    hit(2, 0, 2);
    openOn();
    showFrom(0, 0);
    bool restarted = false;
    onPump = [&](int pump) {
        if (pump == 2 && !restarted) {
            restarted = true;
            click(seek->BtnBegin);
            click(seek->BtnBegin);
        }
    };
    click(seek->BtnBegin);
    std::vector<std::string> expected = {"0,0", "0,1"};
    expected.insert(expected.end(), kAllTracks.begin(), kAllTracks.end());
    expected.insert(expected.end(), kAllTracks.begin() + 2, kAllTracks.end());
    EXPECT_EQ(trackReads(), expected);
    EXPECT_THAT(lines(), ElementsAre(shownLine(0, 0, 1), shownLine(2, 0, 2), shownLine(2, 0, 2)));
    EXPECT_EQ(caption(), utf8(kStopCaption));
    EXPECT_EQ(position(), "3,1");
    EXPECT_EQ(seek->WorkBar->value(), 100);
}

}  // namespace
