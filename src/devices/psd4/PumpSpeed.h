#pragma once

#include <QString>

// A wanted dispense rate in, the looping PSD/4 command that comes closest to it out.
struct TPumpSpeedDetails {
    double SyringeVolume_µl = 0;
    qint32 TotalSteps = 0;
    double FluidDensity = 0;
    double DesiredDispense_µgpm = 0;
    double AchievedDispense_µgpm = 0;
    double Error_pct = 0;
    QString Command;  // without address and carriage return
    QString Feedback; // readable trace of the search

    // 12.5 µl syringe, 24000 steps, water at 0.99819 g/ml; Command and Feedback kept.
    void Init();
};

// Modelled rate (µg/min) of the continuous form at top-speed code v (clamped to 5..1000).
double DispenseAtSpeed(const TPumpSpeedDetails& details, int v);
// Modelled rate (µg/min) of the stepwise form with M ms wait per step (clamped to 5..30000).
double DispenseAtDelay(const TPumpSpeedDetails& details, int M);

QString ContinuousDispenseCommand(int speedCode);
QString StepwiseDispenseCommand(int waitMs);

// Fills Command, AchievedDispense_µgpm, Error_pct and Feedback from DesiredDispense_µgpm.
void CalcPumpSpeed(TPumpSpeedDetails& details);
