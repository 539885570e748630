#pragma once

#include <QDateTime>
#include <atomic>

// Points in time as a day count since 30 December 1899, the fraction being the time of day.
using TDateTime = double;

// Points in time on the monotonic clock, counted in days like TDateTime but from an arbitrary
// origin (always above 0, which marks "never"). The local clock jumps when the clocks change
// or the operator sets them; this one never does, so every duration (elapsed program time,
// frame freshness, row and save intervals) is measured on it. Local time is only for what the
// operator reads: time stamps and file names.
using TMonotonicTime = double;

constexpr double MinutesPerDay = 1440.0;
constexpr double SecondsPerDay = 86400.0;
constexpr double MSecsPerDay = 86400000.0;

// The one clock of the program: local wall time and monotonic time. Tests and benchmarks
// replace it so that hours of segment program run in milliseconds.
class TClock {
public:
    virtual ~TClock() = default;
    virtual TDateTime Now() const = 0;
    virtual TMonotonicTime Monotonic() const = 0;
};

class TSystemClock final : public TClock {
public:
    TDateTime Now() const override;
    TMonotonicTime Monotonic() const override;
};

// A clock that only moves when told to, or by a fixed step on every reading (of either time).
// Time passing moves both readings alike; a change of the local clock moves local time only.
class TFakeClock final : public TClock {
public:
    explicit TFakeClock(TDateTime start = 46000.5) : fLocalOffset(start - kMonotonicStart) {}
    TDateTime Now() const override;
    TMonotonicTime Monotonic() const override;
    // Time passes (or goes back, for a test that wants it) until local time reads t.
    void Set(TDateTime t) { Advance(t - Now()); }
    void AdvanceSeconds(double s) { Advance(s / SecondsPerDay); }
    void AdvanceMinutes(double m) { Advance(m / MinutesPerDay); }
    void SetStepPerReadMs(double ms) { fStepPerRead.store(ms / MSecsPerDay); }
    // The local clock is set forward (positive) or back by some hours, as when summer time
    // begins or ends; monotonic time does not move.
    void ChangeLocalClockHours(double hours) { fLocalOffset.fetch_add(hours / 24.0); }

private:
    static constexpr double kMonotonicStart = 1.0;
    void Advance(double days);
    TMonotonicTime Read() const;
    mutable std::atomic<double> fMonotonic{kMonotonicStart};
    std::atomic<double> fLocalOffset;
    std::atomic<double> fStepPerRead{0.0};
};

// Installs a clock; nullptr restores the system clock. The caller keeps ownership.
void SetClock(const TClock* clock);
// Local wall time.
TDateTime Now();
// Monotonic time.
TMonotonicTime MonotonicNow();

// Installs a clock for the lifetime of the object (tests, benchmarks).
class TScopedClock {
public:
    explicit TScopedClock(const TClock* clock);
    ~TScopedClock();
    TScopedClock(const TScopedClock&) = delete;
    TScopedClock& operator=(const TScopedClock&) = delete;

private:
    const TClock* fPrevious;
};

TDateTime DateTimeFromQDateTime(const QDateTime& dt);
QDateTime QDateTimeFromDateTime(TDateTime t);
