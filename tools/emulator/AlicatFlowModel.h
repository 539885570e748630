#pragma once

// The gas path of an emulated mass-flow controller: the flow follows the setpoint with a
// first-order lag, and the totaliser integrates it. Flows are fractions of full scale.
class TAlicatFlowModel {
public:
    static constexpr double TimeConstant_s = 0.3;
    // The valve fully open cannot pass more than this, whatever the setpoint.
    static constexpr double MaxFlowFraction = 1.25;

    // Brings the flow and the totaliser up to time now_s (seconds on a monotonic clock).
    void Advance(double now_s);
    void SetSetpoint(double fraction, double now_s);
    // No gas reaches the valve: the flow falls to 0 whatever the setpoint, and comes back with
    // the usual lag once gas is there again.
    void SetBlocked(bool blocked, double now_s);
    double Setpoint() const { return fSetpoint; }
    double Flow() const { return fFlow; }
    // Integrated flow in full-scale minutes (multiply by the full scale in mL/min for mL).
    double Total_FSmin() const { return fTotal; }
    void Reset(double now_s);

private:
    double fSetpoint = 0.0;
    double fFlow = 0.0;
    double fTotal = 0.0;
    double fLast_s = -1.0;
    bool fBlocked = false;
};
