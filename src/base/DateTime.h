#pragma once

#include <QDateTime>

// Points in time as a day count since 30 December 1899, the fraction being the time of day.
using TDateTime = double;

constexpr double MinutesPerDay = 1440.0;
constexpr double SecondsPerDay = 86400.0;
constexpr double MSecsPerDay = 86400000.0;

// The one clock of the program. Tests and benchmarks replace it so that hours of
// segment program run in milliseconds.
class TClock {
public:
    virtual ~TClock() = default;
    virtual TDateTime Now() const = 0;
};

class TSystemClock final : public TClock {
public:
    TDateTime Now() const override;
};

// A clock that only moves when told to, or by a fixed step on every reading.
class TFakeClock final : public TClock {
public:
    explicit TFakeClock(TDateTime start = 46000.5) : fNow(start) {}
    TDateTime Now() const override;
    void Set(TDateTime t) { fNow.store(t); }
    void AdvanceSeconds(double s) { Advance(s / SecondsPerDay); }
    void AdvanceMinutes(double m) { Advance(m / MinutesPerDay); }
    void SetStepPerReadMs(double ms) { fStepPerRead.store(ms / MSecsPerDay); }

private:
    void Advance(double days);
    mutable std::atomic<double> fNow;
    std::atomic<double> fStepPerRead{0.0};
};

// Installs a clock; nullptr restores the system clock. The caller keeps ownership.
void SetClock(const TClock* clock);
TDateTime Now();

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
