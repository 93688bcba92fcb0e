/*
 * Checks that StrictScrollBar keeps its position inside its range, throws ScrollBarRangeError for
 * a bad limit and calls OnChange once for a real change of position. The setter tests call setMin,
 * setMax and setPosition directly; the input tests share the fixture but first show and focus the
 * bar, then use keys, slider actions and thumb moves. A throwing handler is tried on both routes:
 * from a setter the exception reaches the caller, from a key press it ends in a recorded message
 * box.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <stdexcept>
#include <vector>

#include "tests/support/scoped_recording_service.h"
#include "widgets/strict_scroll_bar.h"

namespace {

enum class Prop { Min, Max, Position };

struct Set {
    Prop prop;
    int value;
};

// Lets a table hold a sequence of setter calls as plain data. A range error passes through to the
// caller, which the EXPECT_THROW and try blocks below rely on.
void Apply(StrictScrollBar& bar, const Set& set) {
    switch (set.prop) {
        case Prop::Min:
            return bar.setMin(set.value);
        case Prop::Max:
            return bar.setMax(set.value);
        case Prop::Position:
            return bar.setPosition(set.value);
    }
}

// Our values and the ones Qt paints with must never drift apart.
void ExpectQtInStep(const StrictScrollBar& bar) {
    EXPECT_EQ(bar.minimum(), bar.Min());
    EXPECT_EQ(bar.maximum(), bar.Max());
    EXPECT_EQ(bar.value(), bar.Position());
    // With tracking off, Qt's sliderPosition() can differ from value() during a drag, so both are
    // compared.
    EXPECT_EQ(bar.sliderPosition(), bar.Position());
}

class StrictScrollBarTest : public ::testing::Test {
protected:
    StrictScrollBarTest() {
        bar.OnChange = [this] { ++changes; };
    }

    StrictScrollBar bar;
    int changes = 0;
};

TEST_F(StrictScrollBarTest, StartsAtZeroOfZeroToHundred) {
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.singleStep(), 1);
    EXPECT_EQ(bar.pageStep(), 1);
    EXPECT_EQ(bar.orientation(), Qt::Vertical);
    ExpectQtInStep(bar);
}

TEST_F(StrictScrollBarTest, SetterSequencesFollowTheRangeRules) {
    const struct {
        const char* name;
        std::vector<Set> sets;
        bool lastThrows;
        // Expected state after the last step, with changes summed over all steps from the default
        // range 0 to 100 at position 0. For "window moved up", position 50 counts one, max 200
        // moves nothing, and min 150 pulls the position from 50 to 150 and counts the second.
        int min, max, position, changes;
    } cases[] = {
        {"position inside", {{Prop::Position, 50}}, false, 0, 100, 50, 1},
        {"position above max is clamped", {{Prop::Position, 150}}, false, 0, 100, 100, 1},
        {"position below min stays put", {{Prop::Position, -5}}, false, 0, 100, 0, 0},
        {"same position twice", {{Prop::Position, 30}, {Prop::Position, 30}}, false, 0, 100, 30, 1},
        {"min pulls position up", {{Prop::Min, 20}}, false, 20, 100, 20, 1},
        {"min below position", {{Prop::Position, 50}, {Prop::Min, 10}}, false, 10, 100, 50, 1},
        {"max pulls position down", {{Prop::Position, 50}, {Prop::Max, 40}}, false, 0, 40, 40, 2},
        {"max equal to min", {{Prop::Max, 0}}, false, 0, 0, 0, 0},
        {"negative range", {{Prop::Min, -50}, {Prop::Position, -20}}, false, -50, 100, -20, 1},
        {"window moved up",
         {{Prop::Position, 50}, {Prop::Max, 200}, {Prop::Min, 150}},
         false,
         150,
         200,
         150,
         2},
        {"max below min", {{Prop::Min, 10}, {Prop::Max, 5}}, true, 10, 100, 10, 1},
        {"min above max", {{Prop::Min, 101}}, true, 0, 100, 0, 0},
        // The page size is 0: a range may hold negative numbers, but not end below 0.
        {"max below the page size", {{Prop::Min, -50}, {Prop::Max, -1}}, true, -50, 100, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StrictScrollBar fresh;
        int count = 0;
        fresh.OnChange = [&] { ++count; };
        for (std::size_t i = 0; i < c.sets.size(); ++i) {
            // Only the last step may throw; an error in an earlier one fails the case. In "max
            // below min", setMin(10) must succeed and move the position to 10, so one change is
            // counted although setMax(5) throws.
            if (c.lastThrows && i + 1 == c.sets.size())
                EXPECT_THROW(Apply(fresh, c.sets[i]), ScrollBarRangeError);
            else
                EXPECT_NO_THROW(Apply(fresh, c.sets[i]));
        }
        EXPECT_EQ(fresh.Min(), c.min);
        EXPECT_EQ(fresh.Max(), c.max);
        EXPECT_EQ(fresh.Position(), c.position);
        EXPECT_EQ(count, c.changes);
        ExpectQtInStep(fresh);
    }
}

TEST_F(StrictScrollBarTest, RangeErrorChangesNothing) {
    bar.setMin(10);
    bar.setMax(90);
    bar.setPosition(50);
    // The setup itself has fired twice: min 10 lifts the position from 0 to 10, then it goes to
    // 50.
    changes = 0;
    const Set bad[] = {{Prop::Min, 91}, {Prop::Max, 9}, {Prop::Max, -1}};
    for (const Set& set : bad) {
        try {
            Apply(bar, set);
            ADD_FAILURE() << "no error for value " << set.value;
        } catch (const ScrollBarRangeError& e) {
            EXPECT_STREQ(e.what(), "Scrollbar property out of range");
        }
        EXPECT_EQ(bar.Min(), 10);
        EXPECT_EQ(bar.Max(), 90);
        EXPECT_EQ(bar.Position(), 50);
        ExpectQtInStep(bar);
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(StrictScrollBarTest, OnChangeSeesTheNewValues) {
    bar.setPosition(10);
    std::vector<std::vector<int>> seen;
    // Installed after the move to 10, so that move is not recorded. Each entry holds the bar's
    // min, max and position, then Qt's value and maximum: both sides must be up to date before the
    // call, so setMax(32) is seen with 90 already pulled down to 32.
    bar.OnChange = [&] {
        seen.push_back({bar.Min(), bar.Max(), bar.Position(), bar.value(), bar.maximum()});
    };
    bar.setMin(30);
    bar.setPosition(90);
    bar.setMax(32);
    const std::vector<std::vector<int>> expected = {
        {30, 100, 30, 30, 100}, {30, 100, 90, 90, 100}, {30, 32, 32, 32, 32}};
    EXPECT_EQ(seen, expected);
}

TEST_F(StrictScrollBarTest, ExceptionFromOnChangeLeavesTheSetter) {
    bar.OnChange = [] { throw std::runtime_error("refresh failed"); };
    EXPECT_THROW(bar.setPosition(40), std::runtime_error);
    // The new position is stored before OnChange runs and is not rolled back when it throws.
    EXPECT_EQ(bar.Position(), 40);
    ExpectQtInStep(bar);
}

TEST_F(StrictScrollBarTest, SetPositionEnablesTheControl) {
    bar.setEnabled(false);
    // The bar is at 0 already, so this is no change and must leave it disabled.
    bar.setPosition(0);
    EXPECT_FALSE(bar.isEnabled());
    bar.setPosition(1);
    EXPECT_TRUE(bar.isEnabled());
}

// The user moves the bar with keys, arrows and the thumb; all of it goes
// through the same rule as setPosition.
class ScrollBarInputTest : public StrictScrollBarTest {
protected:
    void SetUp() override {
        bar.resize(17, 200);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
        bar.setFocus();
        ASSERT_TRUE(bar.hasFocus());
    }
};

TEST_F(ScrollBarInputTest, EachKeyMovesOneStepAndFiresOnce) {
    // The page step is 1, so the page keys move as far as the arrows. A key pressed at the limit
    // it moves towards must leave both position and count alone.
    const struct {
        Qt::Key key;
        int from, to;
    } cases[] = {
        {Qt::Key_Down, 50, 51},   {Qt::Key_Up, 50, 49},         {Qt::Key_PageDown, 50, 51},
        {Qt::Key_PageUp, 50, 49}, {Qt::Key_Home, 50, 0},        {Qt::Key_End, 50, 100},
        {Qt::Key_Up, 0, 0},       {Qt::Key_PageUp, 0, 0},       {Qt::Key_Home, 0, 0},
        {Qt::Key_Down, 100, 100}, {Qt::Key_PageDown, 100, 100}, {Qt::Key_End, 100, 100},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<char[]> keyName(QTest::toString(c.key));
        SCOPED_TRACE(keyName.get());
        SCOPED_TRACE(c.from);
        bar.setPosition(c.from);
        changes = 0;
        QTest::keyClick(&bar, c.key);
        EXPECT_EQ(bar.Position(), c.to);
        EXPECT_EQ(changes, c.from == c.to ? 0 : 1);
        ExpectQtInStep(bar);
    }
}

TEST_F(ScrollBarInputTest, TriggeredStepFiresOnceAndNothingAtTheLimit) {
    bar.setMax(2);
    std::vector<int> seen;
    bar.OnChange = [&] { seen.push_back(bar.Position()); };
    for (int i = 0; i < 4; ++i) bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    ExpectQtInStep(bar);
}

TEST_F(ScrollBarInputTest, DraggingFiresOncePerPositionReached) {
    std::vector<int> seen;
    bar.OnChange = [&] { seen.push_back(bar.Position()); };
    bar.setSliderDown(true);
    // The second 6 is no change and 250 is clamped to 100, so five moves give four calls; letting
    // go adds none.
    for (int position : {5, 6, 6, 9, 250}) bar.setSliderPosition(position);
    bar.setSliderDown(false);
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 9, 100}));
    ExpectQtInStep(bar);
}

TEST_F(ScrollBarInputTest, ExceptionFromUserInputIsShownAndTheBarKeepsWorking) {
    ScopedRecordingService recording;
    bar.setPosition(50);
    bar.OnChange = [] { throw std::runtime_error("Cannot read sector"); };
    QTest::keyClick(&bar, Qt::Key_Down);
    // The handler's exception has to end up as one box, with the full stop that
    // exceptionDisplayText adds because 'r' sorts after '.'. The check is fatal since the next
    // line reads shown[0].
    ASSERT_EQ(recording.service.shown.size(), 1u);
    EXPECT_EQ(recording.service.shown[0].text, QStringLiteral("Cannot read sector."));
    EXPECT_EQ(bar.Position(), 51);
    ExpectQtInStep(bar);

    // Thumb tracking must still reach OnChange after the failed step.
    bar.OnChange = [this] { ++changes; };
    changes = 0;
    bar.setSliderDown(true);
    bar.setSliderPosition(60);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(bar.Position(), 60);
    // The move to 60 was reported while dragging, so the release must not report it again.
    bar.setSliderDown(false);
    EXPECT_EQ(changes, 1);
    ExpectQtInStep(bar);
}

}  // namespace
