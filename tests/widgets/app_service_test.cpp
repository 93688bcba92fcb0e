/*
 * Checks how exceptions and event pumping pass through the installed application service: the text
 * shown for an exception, swapping services, a click handler that throws, and pumping on a budget.
 * The installed service is shared by the whole process, so tests that replace it put the former
 * one back, by hand or through ScopedRecordingService.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <stdexcept>

#include "tests/support/recording_app_service.h"
#include "tests/support/scoped_recording_service.h"
#include "widgets/app_service.h"

namespace {

// The last character decides: '!' (0x21) and '-' (0x2D) sort before '.' (0x2E) and get no stop,
// while '/' (0x2F), letters and the Chinese character sort after it and do. A text already ending
// in a stop is not given a second, and an empty text stays empty.
TEST(ExceptionDisplayTextTest, AddsAFullStopOnlyAfterCharactersSortingAboveIt) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"", ""},     {"abc", "abc."}, {"abc.", "abc."}, {"abc!", "abc!"},  // '!' sorts before '.'
        {"a-", "a-"}, {"a/", "a/."},   {"中", "中."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exceptionDisplayText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown))
            << c.message;
    }
}

TEST(AppServiceTest, InstallReturnsThePreviousServiceAndNullRestoresTheDefault) {
    AppService* original = &AppService::current();
    RecordingAppService first;
    RecordingAppService second;
    EXPECT_EQ(AppService::install(&first), original);
    EXPECT_EQ(AppService::install(&second), &first);
    EXPECT_EQ(&AppService::current(), &second);
    AppService::install(nullptr);
    // Only the type is checked, because the default need not be the object that was installed when
    // the test began.
    EXPECT_NE(dynamic_cast<QtAppService*>(&AppService::current()), nullptr);
    // first and second are about to go out of scope, so neither may stay installed.
    AppService::install(original);
}

TEST(AppServiceTest, RecordingServiceShowsExceptionsAsErrorBoxes) {
    ScopedRecordingService recording;
    int hooked = 0;
    recording.service.onProcessMessages = [&] { ++hooked; };
    // The recorder does not override ShowException, so this runs the inherited code down to the
    // recorder's showBox, full stop included.
    AppService::current().ShowException(QStringLiteral("disk gone"));
    AppService::current().ProcessMessages();

    ASSERT_EQ(recording.service.shown.size(), 1u);
    EXPECT_EQ(recording.service.shown[0].text, QStringLiteral("disk gone."));
    EXPECT_EQ(recording.service.shown[0].caption, QStringLiteral("SectorView"));
    EXPECT_EQ(recording.service.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(recording.service.processCount, 1);
    EXPECT_EQ(hooked, 1);
}

TEST(GuardedApplicationTest, ExceptionFromAClickIsShownAndTheProgramGoesOn) {
    // The test needs the application object that the test main creates; a plain QApplication would
    // fail here.
    ASSERT_NE(dynamic_cast<GuardedApplication*>(qApp), nullptr);
    ScopedRecordingService recording;
    QPushButton button(QStringLiteral("Go"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        // The first click throws a standard exception and the second a bare int, to cover both
        // kinds of handler failure.
        if (++clicks == 1) throw std::runtime_error("Cannot read sector");
        throw 42;
    });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);

    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(recording.service.shown.size(), 2u);
    EXPECT_EQ(recording.service.shown[0].text, QStringLiteral("Cannot read sector."));
    EXPECT_EQ(recording.service.shown[0].caption, QStringLiteral("SectorView"));
    EXPECT_EQ(recording.service.shown[0].icon, MessageIcon::Error);
    // An int carries no message, so the box appears with an empty text, to which no stop is added.
    EXPECT_EQ(recording.service.shown[1].text, QString());
    // The exception left the handler in the middle of the click, yet the button must not stay
    // pressed.
    EXPECT_FALSE(button.isDown());
}

// A loop that pumps on a budget handles events once an interval, however
// often it asks; a recording service sees every ask.
TEST(AppServiceTest, PumpingOnABudgetHandlesEventsOncePerInterval) {
    QtAppService service;
    int handled = 0;
    QObject receiver;
    const auto post = [&] {
        // A queued call runs only when events are handled, so handled shows whether a pump really
        // took place.
        QMetaObject::invokeMethod(
            &receiver, [&] { ++handled; }, Qt::QueuedConnection);
    };
    service.ProcessMessagesEvery(std::chrono::milliseconds(0));  // the interval starts now
    post();
    // Far less than an hour has passed since the first call, so the posted event stays in the
    // queue.
    service.ProcessMessagesEvery(std::chrono::hours(1));
    EXPECT_EQ(handled, 0);
    // With an interval of zero the wait is already over, and the event posted earlier is handled
    // now.
    service.ProcessMessagesEvery(std::chrono::milliseconds(0));
    EXPECT_EQ(handled, 1);

    // The recorder applies no budget: two calls an hour's interval apart by request still count as
    // 2.
    RecordingAppService recording;
    recording.ProcessMessagesEvery(std::chrono::hours(1));
    recording.ProcessMessagesEvery(std::chrono::hours(1));
    EXPECT_EQ(recording.processCount, 2);
}

}  // namespace
