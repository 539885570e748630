/*
 * Finds the looping pump command whose modelled dispense rate comes closest to a wanted rate.
 * CalcPumpSpeed compares the wanted rate with the continuous form's rate at its slowest code, 5.
 * Above that rate it searches the continuous form's speed code, and at or below it bisects the
 * stepwise form's per-step wait. Each search writes trace lines into Feedback and fills Command,
 * the achieved rate and Error_pct.
 */
#include "devices/psd4/PumpSpeed.h"

#include "base/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
constexpr double kLargest = std::numeric_limits<double>::max();

// Nearest integer, halves to the even neighbour.
int Nearest(double x) {
    return int(std::nearbyint(x));
}

QString N(double v) {
    return FloatToStr(v);
}

// Keeps the bracket [BL, BH] with errors EL and EH (wanted minus modelled; a higher code gives a
// higher rate). An overshooting low end halves BL, and a short high end doubles BH. Otherwise the
// end with the larger error moves to the midpoint. The loop stops once the bracket is narrower
// than 2 or after 25 passes, and the end with the smaller error is chosen.
void ContinuousSearch(TPumpSpeedDetails& d) {
    const double D = d.DesiredDispense_µgpm;
    int BL = 5, BH = 1000;
    double EL = kLargest, EH = kLargest;
    auto traceLine = [&] {
        d.Feedback += "BL:" + N(BL) + " EL:" + N(EL) + " * BH:" + N(BH) + " EH:" + N(EH) + kLineEnd;
    };
    for (int passes = 0; BH - BL >= 2 && passes < 25;) {
        ++passes;
        EL = D - DispenseAtSpeed(d, BL);
        EH = D - DispenseAtSpeed(d, BH);
        traceLine();
        if (EL < 0) {
            BL = std::max(5, Nearest(BL / 2.0));
        } else if (EH > 0) {
            BH = std::min(1000, 2 * BH);
        } else {
            const int m = Nearest((BL + BH) / 2.0);
            if (std::fabs(EH) > std::fabs(EL))
                BH = m;
            else
                BL = m;
        }
        BL = std::max(BL, 5);
        BH = std::min(BH, 1000);
    }
    traceLine();
    EL = D - DispenseAtSpeed(d, BL);
    EH = D - DispenseAtSpeed(d, BH);
    const int code = std::fabs(EL) < std::fabs(EH) ? BL : BH;
    d.Command = ContinuousDispenseCommand(code);
    d.AchievedDispense_µgpm = DispenseAtSpeed(d, code);
    // Only a positive wanted rate gives a percentage; otherwise Error_pct keeps its earlier value.
    if (D > 0)
        d.Error_pct = (d.AchievedDispense_µgpm / D - 1) * 100;
}

// A longer wait gives a lower rate, so a rate short of the wanted one (E > 0) makes M the upper
// end, and otherwise the lower end. The midpoint with the smallest absolute error is returned.
// Waits below 5 are modelled as 5.
void StepwiseSearch(TPumpSpeedDetails& d) {
    const double D = d.DesiredDispense_µgpm;
    int BL = 1, BH = 30000;
    int M = Nearest((BL + BH) / 2.0);
    double achieved = DispenseAtDelay(d, M);
    double E = D - achieved;
    double previous = kLargest, bestError = kLargest;
    int bestM = M;
    double bestAchieved = achieved;
    auto traceLine = [&](const char* label) {
        d.Feedback += QLatin1String(label) + "BL:" + N(BL) + " M:" + N(M) + " BH:" + N(BH) +
                      " Desired:" + N(D) + " Achieved:" + N(achieved) + " Error:" + N(E) +
                      " Prev Error:" + N(previous) + kLineEnd;
    };
    traceLine("Stop: ");
    while (BH - BL >= 2) {
        traceLine("Start: ");
        if (std::fabs(E) < bestError) {
            bestError = std::fabs(E);
            bestM = M;
            bestAchieved = achieved;
        }
        if (E > 0)
            BH = M;
        else
            BL = M;
        M = Nearest((BL + BH) / 2.0);
        achieved = DispenseAtDelay(d, M);
        previous = E;
        E = D - achieved;
        traceLine("Stop: ");
    }
    d.AchievedDispense_µgpm = bestAchieved;
    d.Command = StepwiseDispenseCommand(bestM);
    d.Feedback += "Final: M:" + N(bestM) + " Desired:" + N(D) + " Achieved:" + N(bestAchieved);
    if (D > 0)
        d.Error_pct = (bestAchieved - D) / D * 100;
}

} // namespace

void TPumpSpeedDetails::Init() {
    SyringeVolume_µl = 12.5;
    TotalSteps = 24000;
    FluidDensity = 0.99819;
    DesiredDispense_µgpm = 0;
    AchievedDispense_µgpm = 0;
    Error_pct = 0;
}

double DispenseAtSpeed(const TPumpSpeedDetails& details, int v) {
    v = std::clamp(v, 5, 1000);
    // With the defaults, code 1000 gives t ≈ 7.67 s and about 97600 µg/min, and code 5 gives t ≈
    // 1202 s and about 623 µg/min.
    const double t = (24000.0 / v) / 4.0 * 1.000319 + 1.668;
    return 60.0 / t * details.SyringeVolume_µl * 1000.0 * details.FluidDensity;
}

double DispenseAtDelay(const TPumpSpeedDetails& details, int M) {
    M = std::clamp(M, 5, 30000);
    // With the defaults, M = 5 gives T ≈ 1171 s, about 639 µg/min.
    const double T = ((M + 0.44) * 24000.0 + 1039200.0) / 1000.0 + 1.668;
    return details.SyringeVolume_µl / (T / 60.0) * 1000.0 * details.FluidDensity;
}

QString ContinuousDispenseCommand(int speedCode) {
    return QStringLiteral("gIV6000A24000OV") + QString::number(speedCode) + QStringLiteral("A0GR");
}

QString StepwiseDispenseCommand(int waitMs) {
    return QStringLiteral("gIV6000A24000OV1000gD1M") + QString::number(waitMs) + QStringLiteral("G24000GR");
}

void CalcPumpSpeed(TPumpSpeedDetails& details) {
    const double D = details.DesiredDispense_µgpm;
    details.Feedback = "Desired dispense:" + N(D) + " µL/min" + kLineEnd;
    const double P = DispenseAtSpeed(details, 5);
    details.Feedback += "Formula breakpoint:" + N(P) + " µL/min" + kLineEnd;
    if (D == 0) {
        details.AchievedDispense_µgpm = 0;
        details.Command = QStringLiteral("TR");
        return;
    }
    // With the defaults the breakpoint is about 623, so a wanted 1000 uses the continuous search
    // and 500 the stepwise one.
    if (D > P)
        ContinuousSearch(details);
    else
        StepwiseSearch(details);
}
