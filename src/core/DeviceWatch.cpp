/*
 * Advances one controller's flow check a sample at a time and measures how long the flow has been
 * off, counted from the later of the off start and the last setpoint step.
 */
#include "core/DeviceWatch.h"

#include <algorithm>
#include <cmath>

TFlowCheck::TChange TFlowCheck::Sample(TMonotonicTime Now, double Setpoint_pct, double Flow_pct,
                                       double Tolerance_pct, double Hold_s) {
    // The negated tests also switch the check off for NaN values.
    if (!(Tolerance_pct > 0) || !(Hold_s > 0)) {
        Reset();
        return fcSame;
    }
    // A step restarts the hold: with tolerance 2, a setpoint moving from 50 to 53 restarts it,
    // from 50 to 51 does not.
    if (!fLastSetpoint_pct || std::abs(Setpoint_pct - *fLastSetpoint_pct) > Tolerance_pct)
        fChangedAt = Now;
    fLastSetpoint_pct = Setpoint_pct;

    const bool off = !(std::abs(Flow_pct - Setpoint_pct) <= Tolerance_pct); // a NaN flow is off too
    if (!off) {
        fOffSince.reset();
        if (!fReported)
            return fcSame;
        fReported = false;
        return fcBack;
    }
    if (!fOffSince)
        fOffSince = Now;
    // A millisecond of slack: times are day counts, whose seconds carry rounding.
    if (fReported || OffSeconds(Now) + 1e-3 < Hold_s)
        return fcSame;
    fReported = true;
    return fcOff;
}

double TFlowCheck::OffSeconds(TMonotonicTime Now) const {
    if (!fOffSince)
        return 0;
    // Example: off since 10 s, step at 25 s, now 40 s gives 15 s, not 30.
    return (Now - std::max(*fOffSince, fChangedAt)) * SecondsPerDay;
}
