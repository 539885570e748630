#include "base/DateTime.h"

#include <atomic>
#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
const TSystemClock kSystemClock;
std::atomic<const TClock*> gClock{&kSystemClock};
} // namespace

TDateTime TSystemClock::Now() const { return DateTimeFromQDateTime(QDateTime::currentDateTime()); }

TDateTime TFakeClock::Now() const {
    const double step = fStepPerRead.load();
    if (step == 0.0)
        return fNow.load();
    return fNow.fetch_add(step);
}

void TFakeClock::Advance(double days) { fNow.fetch_add(days); }

void SetClock(const TClock* clock) { gClock.store(clock ? clock : &kSystemClock); }

TDateTime Now() { return gClock.load()->Now(); }

TScopedClock::TScopedClock(const TClock* clock) : fPrevious(gClock.load()) { SetClock(clock); }

TScopedClock::~TScopedClock() { SetClock(fPrevious); }

TDateTime DateTimeFromQDateTime(const QDateTime& dt) {
    return double(kEpoch.daysTo(dt.date())) + double(dt.time().msecsSinceStartOfDay()) / MSecsPerDay;
}

QDateTime QDateTimeFromDateTime(TDateTime t) {
    const double days = std::floor(t);
    const qint64 ms = qint64(std::llround((t - days) * MSecsPerDay));
    return QDateTime(kEpoch.addDays(qint64(days)), QTime(0, 0)).addMSecs(ms);
}
