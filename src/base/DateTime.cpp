/*
 * Keeps the program's one clock behind a process-wide atomic pointer that starts at the system
 * clock. Now and MonotonicNow read through that pointer, and TScopedClock swaps it for its own
 * lifetime. The conversions map between QDateTime and day counts from the 30 December 1899 epoch.
 */
#include "base/DateTime.h"

#include <QElapsedTimer>
#include <atomic>
#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
const TSystemClock kSystemClock;
// Never null: SetClock replaces nullptr with the system clock.
std::atomic<const TClock*> gClock{&kSystemClock};
} // namespace

TDateTime TSystemClock::Now() const {
    return DateTimeFromQDateTime(QDateTime::currentDateTime());
}

TMonotonicTime TSystemClock::Monotonic() const {
    // Started with the first reading; QElapsedTimer runs on the system's monotonic clock.
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    // The 1.0 offset keeps every reading above 0, which marks "never". One hour after the first
    // reading this gives 1 + 1/24.
    return 1.0 + double(started.nsecsElapsed()) / 1e6 / MSecsPerDay;
}

TMonotonicTime TFakeClock::Read() const {
    const double step = fStepPerRead.load();
    if (step == 0.0)
        return fMonotonic.load();
    // fetch_add returns the value before the step, so each reading gives the current time and then
    // moves it on.
    return fMonotonic.fetch_add(step);
}

TDateTime TFakeClock::Now() const {
    return Read() + fLocalOffset.load();
}

TMonotonicTime TFakeClock::Monotonic() const {
    return Read();
}

void TFakeClock::Advance(double days) {
    fMonotonic.fetch_add(days);
}

void SetClock(const TClock* clock) {
    gClock.store(clock ? clock : &kSystemClock);
}

TDateTime Now() {
    return gClock.load()->Now();
}

TMonotonicTime MonotonicNow() {
    return gClock.load()->Monotonic();
}

TScopedClock::TScopedClock(const TClock* clock) : fPrevious(gClock.load()) {
    SetClock(clock);
}

TScopedClock::~TScopedClock() {
    SetClock(fPrevious);
}

TDateTime DateTimeFromQDateTime(const QDateTime& dt) {
    return double(kEpoch.daysTo(dt.date())) + double(dt.time().msecsSinceStartOfDay()) / MSecsPerDay;
}

QDateTime QDateTimeFromDateTime(TDateTime t) {
    const double days = std::floor(t);
    // Rounded to whole milliseconds. For example, t = 2.75 gives days 2 and ms 64800000, which is
    // 1900-01-01 18:00.
    const qint64 ms = qint64(std::llround((t - days) * MSecsPerDay));
    return QDateTime(kEpoch.addDays(qint64(days)), QTime(0, 0)).addMSecs(ms);
}
