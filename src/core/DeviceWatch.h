#pragma once

#include "base/DateTime.h"

#include <optional>

// The measured flow against the setpoint the controller was given: "off" once they stay
// further apart than a tolerance for longer than a hold time. The hold restarts at every
// setpoint change larger than the tolerance (a step), so that the gas has time to follow; the
// small changes of a ramp do not restart it, so that a line that delivers nothing during a
// ramp is still found.
class TFlowCheck {
public:
    enum TChange { fcSame, fcOff, fcBack };

    // One measurement; fcOff when the flow has just been off for the hold, fcBack when a flow
    // reported off is within the tolerance again. A tolerance or hold of 0 turns the check off
    // (and closes an open report without a change).
    TChange Sample(TMonotonicTime Now, double Setpoint_pct, double Flow_pct, double Tolerance_pct,
                   double Hold_s);
    // A report is open: the flow was off and has not come back yet.
    bool Reported() const { return fReported; }
    // Seconds the flow has been off, counted as the hold counts them (0 while it is not).
    double OffSeconds(TMonotonicTime Now) const;
    void Reset() { *this = TFlowCheck(); }

private:
    std::optional<double> fLastSetpoint_pct;
    TMonotonicTime fChangedAt = 0;
    std::optional<TMonotonicTime> fOffSince;
    bool fReported = false;
};

// What the core watches of a configured device beyond its line, kept in its record.
struct TDeviceWatch {
    // The controller kept another setpoint than the one sent, poll after poll.
    bool SetpointNotTaken = false;
    TFlowCheck Flow;
    // The device's flow series ends in a gap (a point without value): no further one is
    // needed until a measured point has come.
    bool GraphGap = false;
};

// The defaults of the flow check: a tolerance in % of full scale, a hold in seconds.
constexpr double DefaultFlowCheckTolerance_pct = 2.0;
constexpr double DefaultFlowCheckHold_s = 30.0;
