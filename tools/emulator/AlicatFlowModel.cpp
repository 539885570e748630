/*
 * Advance integrates the lagged flow and the total from the last time up to now. SetSetpoint and
 * SetBlocked advance first, so the old target holds until the moment of the change.
 */
#include "AlicatFlowModel.h"

#include <algorithm>
#include <cmath>

void TAlicatFlowModel::Advance(double now_s) {
    // Until Reset gives a start time, fLast_s is -1 and Advance does nothing. A repeated or
    // earlier time only keeps the latest time seen.
    if (fLast_s < 0.0 || now_s <= fLast_s) {
        fLast_s = std::max(fLast_s, now_s);
        return;
    }
    const double dt = now_s - fLast_s;
    const double target = fBlocked ? 0.0 : std::clamp(fSetpoint, 0.0, MaxFlowFraction);
    const double decay = std::exp(-dt / TimeConstant_s);
    // Exact integral of the exponential approach over dt, so the poll rate does not matter.
    fTotal += (target * dt + (fFlow - target) * TimeConstant_s * (1.0 - decay)) / 60.0;
    // After one time constant, 0.3 s, about 37 % of the gap to the target remains.
    fFlow = target + (fFlow - target) * decay;
    fLast_s = now_s;
}

void TAlicatFlowModel::SetSetpoint(double fraction, double now_s) {
    Advance(now_s);
    fSetpoint = fraction;
}

void TAlicatFlowModel::SetBlocked(bool blocked, double now_s) {
    Advance(now_s);
    fBlocked = blocked;
}

void TAlicatFlowModel::Reset(double now_s) {
    fSetpoint = fFlow = fTotal = 0.0;
    fLast_s = now_s;
}
