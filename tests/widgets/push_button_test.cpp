#include "widgets/push_button.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Return and Enter click a focused button once per plain press; with Ctrl,
// Alt or Shift, or repeated by a held key, they do not. In a dialog it never
// becomes the default button, so Return in the edit beside it clicks nothing,
// also after the button has had the focus.
TEST(PushButton, ReturnClicksTheFocusedButtonOncePerPlainPress) {
    QDialog dialog;
    QLineEdit edit(&dialog);
    PushButton button(QStringLiteral("OK"), &dialog);
    button.move(0, 40);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QSignalSpy clicked(&button, &QPushButton::clicked);

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        int clicks;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, false, 1},
        {Qt::Key_Enter, Qt::KeypadModifier, false, 1},
        {Qt::Key_Return, Qt::NoModifier, true, 0},
        {Qt::Key_Return, Qt::ControlModifier, false, 0},
        {Qt::Key_Return, Qt::AltModifier, false, 0},
        {Qt::Key_Return, Qt::ShiftModifier, false, 0},
    };
    for (const auto& c : cases) {
        button.setFocus(Qt::TabFocusReason);
        clicked.clear();
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString(), c.autoRepeat);
        QApplication::sendEvent(&button, &press);
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, QString(), c.autoRepeat);
        QApplication::sendEvent(&button, &release);
        EXPECT_EQ(clicked.count(), c.clicks)
            << c.key << " " << c.modifiers.toInt() << (c.autoRepeat ? " repeated" : "");
    }

    clicked.clear();
    edit.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_FALSE(button.isDefault());
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
