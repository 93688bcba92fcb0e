// The main window from the keyboard: Tab and Shift+Tab walk the tab stops in
// the layout's order, and Return clicks the focused button.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include "tests/browser/form_fixture.h"
#include "widgets/click_list_box.h"
#include "widgets/strict_scroll_bar.h"
#include "widgets/up_down.h"

namespace {

using testing::ElementsAreArray;

// Panel1: the view and the scroll bar; Panel3: the position box (its edits,
// the locate button and the cylinder up-down), the drive list, the close and
// search buttons, and the browse mode box.
const std::vector<std::string> kTabStops = {"Vst",       "SclBar",  "EdtCurCdr", "EdtCurTrk",
                                            "EdtCurStr", "BtnRead", "UpDnCdr",   "ListDriver",
                                            "BtnExit",   "BtnSeek"};

class Keyboard : public MainFormTest {
protected:
    TFmMain& openShown() {
        addDrive(0, 16);
        TFmMain& fm = open();
        showActive();
        return fm;
    }
    // Presses Tab (or Shift+Tab) on whatever holds the focus, as often as the
    // expected round has stops, and names where the focus went each time.
    std::vector<std::string> walk(QWidget* start, bool forward, std::size_t presses) {
        start->setFocus(Qt::TabFocusReason);
        std::vector<std::string> visited;
        for (std::size_t press = 0; press < presses; ++press) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused) break;
            if (forward) {
                QTest::keyClick(focused, Qt::Key_Tab);
            } else {
                QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
            }
            QWidget* now = QApplication::focusWidget();
            visited.push_back(now ? now->objectName().toStdString() : "(none)");
        }
        return visited;
    }
    // The round from the view forward, and backward, ending on the view.
    static std::vector<std::string> forwardRound(std::vector<std::string> stops) {
        stops.push_back(stops.front());
        stops.erase(stops.begin());
        return stops;
    }
    static std::vector<std::string> backwardRound(std::vector<std::string> stops) {
        std::vector<std::string> round(stops.rbegin(), stops.rend() - 1);
        round.push_back(stops.front());
        return round;
    }
};

// A browse mode is a tab stop only while it is checked: with none checked
// Tab passes the box by, with one checked it stops on that one alone.
TEST_F(Keyboard, TabWalksTheLayoutsOrderBothWaysAndLeavesTheView) {
    TFmMain& fm = openShown();
    const struct {
        QRadioButton* checked;
        const char* stop;
    } modes[] = {{nullptr, nullptr}, {fm.StlTrk, "StlTrk"}, {fm.StlCdr, "StlCdr"}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.stop ? mode.stop : "sector mode");
        if (mode.checked) QTest::mouseClick(mode.checked, Qt::LeftButton);
        std::vector<std::string> stops = kTabStops;
        if (mode.stop) stops.push_back(mode.stop);
        EXPECT_THAT(walk(fm.Vst, true, stops.size()), ElementsAreArray(forwardRound(stops)));
        EXPECT_THAT(walk(fm.Vst, false, stops.size()), ElementsAreArray(backwardRound(stops)));
    }
    // The locate button unchecks both modes: the box is passed by again.
    QTest::mouseClick(fm.BtnRead, Qt::LeftButton);
    ASSERT_FALSE(fm.StlCdr->isChecked() || fm.StlTrk->isChecked());
    EXPECT_THAT(walk(fm.Vst, true, kTabStops.size()), ElementsAreArray(forwardRound(kTabStops)));
    EXPECT_TRUE(boxes.shown.empty());
}

// The view and the list hold rows, but Tab is not theirs: it moves on even
// with a row current.
TEST_F(Keyboard, TabLeavesTheViewAndTheDriveListFromAnyRow) {
    TFmMain& fm = openShown();
    fm.Vst->setFocus(Qt::TabFocusReason);
    fm.Vst->setCurrentIndex(fm.Vst->model()->index(5, 1));
    QTest::keyClick(fm.Vst, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fm.SclBar);
    fm.Vst->setFocus(Qt::TabFocusReason);
    QTest::keyClick(fm.Vst, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), fm.BtnSeek);
    fm.ListDriver->setFocus(Qt::TabFocusReason);
    QTest::keyClick(fm.ListDriver, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fm.BtnExit);
    fm.ListDriver->setFocus(Qt::TabFocusReason);
    QTest::keyClick(fm.ListDriver, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), fm.UpDnCdr);
}

// Counts how often the search window is asked for, without opening one.
class CountingSeekWindow : public SeekWindow {
public:
    void showModalFrom(std::uint32_t, std::uint32_t) override { ++opened; }
    int opened = 0;
};

// Return clicks the button that holds the focus, once, and nothing else;
// in a position edit it stays a refused key and clicks nothing.
TEST_F(Keyboard, ReturnClicksTheFocusedButtonOnly) {
    TFmMain& fm = openShown();
    CountingSeekWindow seek;
    fm.FmSeekDisk = &seek;
    QSignalSpy read(fm.BtnRead, &QPushButton::clicked);
    QSignalSpy search(fm.BtnSeek, &QPushButton::clicked);
    QSignalSpy closing(fm.BtnExit, &QPushButton::clicked);

    fm.EdtCurCdr->setText("3");
    fm.EdtCurChange();
    const std::vector<QWidget*> noButtons = {fm.Vst,       fm.SclBar,  fm.EdtCurCdr, fm.EdtCurTrk,
                                             fm.EdtCurStr, fm.UpDnCdr, fm.ListDriver};
    for (QWidget* target : noButtons) {
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key_Return);
        if (qobject_cast<QLineEdit*>(target)) {
            EXPECT_EQ(fm.EdtCurPos->text(), QString::fromUtf8(kKeyRefusedText));
        }
        QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
    }
    EXPECT_EQ(read.count() + search.count() + closing.count(), 0);
    device.clearCalls();

    fm.BtnRead->setFocus(Qt::TabFocusReason);
    QTest::keyClick(fm.BtnRead, Qt::Key_Return);
    EXPECT_EQ(read.count(), 1);
    EXPECT_EQ(reads(), std::vector<std::uint64_t>{3u * 255 * 63 * 512});  // cylinder 3 shown

    fm.BtnSeek->setFocus(Qt::TabFocusReason);
    QTest::keyClick(fm.BtnSeek, Qt::Key_Return);
    EXPECT_EQ(search.count(), 1);
    EXPECT_EQ(seek.opened, 1);

    fm.BtnExit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(fm.BtnExit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_FALSE(fm.isVisible());
    EXPECT_EQ(read.count() + search.count(), 2);
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
