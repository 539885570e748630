/*
 * Tests the replaceable clock, the day-count conversions and the routing of operator messages. A
 * TScopedClock puts a TFakeClock in place for one block, so that Now() and MonotonicNow() read the
 * fake until the block ends. The calendar test checks DateTimeFromQDateTime and
 * QDateTimeFromDateTime against QDateTime, in both directions. The message tests show that
 * ShowMessage called on a worker reaches its handler only when the main thread processes events,
 * and that a TOperatorMessageCapture keeps messages in the order they were sent.
 */
#include "base/DateTime.h"
#include "base/OperatorMessage.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

namespace {

TEST(Clock, FakeClockReplacesNowAndRestores) {
    // Read from the real clock, so that the check after the block can show the real clock is back
    // in place.
    const TDateTime before = Now();
    {
        TFakeClock fake(45000.25);
        TScopedClock scope(&fake);
        EXPECT_DOUBLE_EQ(Now(), 45000.25);
        fake.AdvanceSeconds(90);
        // Clock values count days, so multiplying a difference by MinutesPerDay gives minutes: 90
        // s is 1.5 minutes.
        EXPECT_NEAR((Now() - 45000.25) * MinutesPerDay, 1.5, 1e-6);
        // With a step of 1000 ms per read, two reads in a row differ by one second.
        fake.SetStepPerReadMs(1000);
        const TDateTime a = Now();
        EXPECT_NEAR((Now() - a) * SecondsPerDay, 1.0, 1e-6);
    }
    EXPECT_NEAR(Now(), before, 1.0 / MinutesPerDay);
}

TEST(Clock, LocalClockChangesLeaveMonotonicTimeRunning) {
    TFakeClock fake(45000.25);
    TScopedClock scope(&fake);
    const TMonotonicTime start = MonotonicNow();
    EXPECT_GT(start, 0.0);
    fake.AdvanceMinutes(30);
    fake.ChangeLocalClockHours(-1); // autumn: back one hour
    // Trace: +30 minutes, then -60 for the local clock, gives -30 on Now(); MonotonicNow() counts
    // only the 30 minutes that passed.
    EXPECT_NEAR((Now() - 45000.25) * MinutesPerDay, -30, 1e-6);
    EXPECT_NEAR((MonotonicNow() - start) * MinutesPerDay, 30, 1e-6);
    fake.AdvanceMinutes(30);
    fake.ChangeLocalClockHours(2); // and forward again
    // Now() is at -30 + 30 + 120 = 120 minutes; MonotonicNow() has only the two 30-minute
    // advances, so 60.
    EXPECT_NEAR((Now() - 45000.25) * MinutesPerDay, 120, 1e-6);
    EXPECT_NEAR((MonotonicNow() - start) * MinutesPerDay, 60, 1e-6);
    // Setting the reading is time passing: both move.
    fake.Set(45000.25 + 3.0 / 24);
    // Now() stood at +120 minutes, and Set moves it to +180, so 60 more minutes pass: monotonic 60
    // + 60 = 120.
    EXPECT_NEAR((MonotonicNow() - start) * MinutesPerDay, 120, 1e-6);

    // With no fake the real clock runs; a 20 ms sleep must show at least 15 ms, which leaves room
    // for a coarse timer.
    SetClock(nullptr);
    const TMonotonicTime a = MonotonicNow();
    QThread::msleep(20);
    EXPECT_GE((MonotonicNow() - a) * SecondsPerDay, 0.015);
    // Puts the fake back, so the clock is as the scope set it when the scope ends.
    SetClock(&fake);
}

TEST(Clock, DayCountMatchesCalendar) {
    // 1 January 2000 00:00 is day 36526; noon adds one half.
    const QDateTime noon(QDate(2000, 1, 1), QTime(12, 0));
    EXPECT_DOUBLE_EQ(DateTimeFromQDateTime(noon), 36526.5);
    EXPECT_EQ(QDateTimeFromDateTime(36526.5), noon);
    const QDateTime t(QDate(2024, 7, 31), QTime(14, 3, 7, 42));
    EXPECT_EQ(QDateTimeFromDateTime(DateTimeFromQDateTime(t)), t);
}

TEST(OperatorMessage, WorkerMessagesArriveOnTheUserInterfaceThread) {
    QThread* seenOn = nullptr;
    QString seenText;
    auto previous = SetOperatorMessageHandler([&](const QString& text) {
        seenOn = QThread::currentThread();
        seenText = text;
    });
    std::unique_ptr<QThread> worker(QThread::create([] { ShowMessage(QStringLiteral("from worker")); }));
    worker->start();
    worker->wait();
    // The handler is queued to the main thread, so it has not run yet even though the worker has
    // finished; processEvents runs it.
    EXPECT_EQ(seenOn, nullptr); // queued, not run on the worker
    QCoreApplication::processEvents();
    EXPECT_EQ(seenOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(seenText, QStringLiteral("from worker"));
    // Puts back the handler that SetOperatorMessageHandler returned, so later tests see the one
    // that was there before.
    SetOperatorMessageHandler(previous);
}

TEST(OperatorMessage, CaptureCollectsInOrder) {
    TOperatorMessageCapture capture;
    ShowMessage(QStringLiteral("Invalid S/R"));
    ShowMessage(QStringLiteral("Failed to read segment"));
    EXPECT_EQ(capture.Messages(), QStringList({"Invalid S/R", "Failed to read segment"}));
}

} // namespace
