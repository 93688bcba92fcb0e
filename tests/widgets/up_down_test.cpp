/*
 * Checks when UpDown notifies and what it says. A step first calls OnChangingEx with the
 * direction, or None at a limit, and moves only afterwards, unless the handler has set its bool to
 * false. The first two tests call step() directly; the last one clicks the two buttons.
 */
#include "widgets/up_down.h"

#include <gtest/gtest.h>
#include <QTest>
#include <QToolButton>

#include <vector>

namespace {

struct Notification {
    int newValue;
    UpDownDirection direction;
    int positionDuringNotification;
};

TEST(UpDown, NotifiesBeforeItMovesAndSaysNoneAtItsOwnLimits) {
    UpDown upDown(0, 2, 1);
    std::vector<Notification> seen;
    upDown.OnChangingEx = [&](bool&, int newValue, UpDownDirection direction) {
        seen.push_back({newValue, direction, upDown.Position()});
    };
    upDown.step(+1);  // 1 -> 2
    upDown.step(+1);  // at Max: None, stays
    upDown.step(-1);
    upDown.step(-1);
    upDown.step(-1);  // at Min: None, stays
    // Fatal, because the loop below indexes two five-entry arrays by the size of seen.
    ASSERT_EQ(seen.size(), 5u);
    const UpDownDirection expected[] = {UpDownDirection::Up, UpDownDirection::None,
                                        UpDownDirection::Down, UpDownDirection::Down,
                                        UpDownDirection::None};
    // Read inside the handler, so each is the position before its own step: the first step goes
    // from 1 to 2 but records 1.
    const int positions[] = {1, 2, 2, 1, 0};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].direction, expected[i]) << i;
        EXPECT_EQ(seen[i].positionDuringNotification, positions[i]) << i;
    }
    EXPECT_EQ(upDown.Position(), 0);
}

TEST(UpDown, ARefusedChangeLeavesThePosition) {
    UpDown upDown(0, 10, 5);
    upDown.OnChangingEx = [](bool& allow, int, UpDownDirection) { allow = false; };
    upDown.step(+1);
    EXPECT_EQ(upDown.Position(), 5);
}

TEST(UpDown, ArrowClicksStepAndNeverTakeTheFocus) {
    // Declared before its child so that it is destroyed after it; the other way round it would
    // delete an UpDown that lives on the stack.
    QWidget window;
    UpDown upDown(1, 63, 1, &window);
    upDown.setGeometry(0, 0, 17, 25);
    int ups = 0;
    int downs = 0;
    upDown.OnChangingEx = [&](bool&, int, UpDownDirection direction) {
        (direction == UpDownDirection::Up ? ups : downs) += 1;
    };
    window.show();
    QTest::mouseClick(upDown.upButton(), Qt::LeftButton);
    QTest::mouseClick(upDown.upButton(), Qt::LeftButton);
    QTest::mouseClick(upDown.downButton(), Qt::LeftButton);
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(upDown.Position(), 2);
    EXPECT_EQ(upDown.upButton()->focusPolicy(), Qt::NoFocus);
}

}  // namespace
