#pragma once

#include "core/DevicesLocal.h"
#include "gas/GasItem.h"

#include <QString>
#include <QStringList>

// A recipe is text, one device per line: "port setpoint [S|R]", the setpoint in percent of the
// device's full scale, items separated by single blanks. These functions evaluate it over the
// device table into a mixture of the devices' gases and into the Mixtures tab's report.

// The row of the device a recipe names: the port as written (trimmed) first, then ignoring
// case, so "comx" finds COMX and a lower-case device path is still found as written, then the
// short name the device list shows ("mfc50" for /tmp/bench/mfc50). -1 when no row matches or
// when the short name fits several devices; Fitting then lists their ports.
int RecipeDeviceIndex(const TDevicesLocal& Devices, const QString& Port, QStringList* Fitting = nullptr);

// The items of a recipe line: trimmed, then cut at every single blank (two blanks make an
// empty item); a device's short name that holds blanks stays one item.
QStringList RecipeLineItems(QStringView Line, const TDevicesLocal& Devices);

// Evaluates Recipe line by line. Accepted lines add their gas (mass flow set from the setpoint,
// a mixture's components distributed) to Mixture.Components and a summary line to Report.
// Every error replaces ErrorText, so it ends holding the last one; after the first error later
// lines are still checked but no longer added. True when ErrorText is empty at the end.
bool ParseRecipe(const QString& Recipe, const TDevicesLocal& Devices, QString& Report, TGasItem& Mixture,
                 QString& ErrorText);

// The reference conditions of the volumetric and humidity tables, in their order.
TVecArr RecipeReferenceConditions();

struct TRecipeEvaluation {
    bool Valid = false;
    QString Text;         // the result pane: the report, or the errors alone; "\n" between lines
    QStringList Messages; // operator messages the evaluation raised, in order, not yet shown
};

// Evaluates a recipe into the result pane's text. Operator messages raised on the way (a gas
// without molar mass, no flow at all) are collected rather than shown.
TRecipeEvaluation EvaluateRecipe(const QString& Recipe, const QString& MixtureName,
                                 const TDevicesLocal& Devices);

// One device's part in a mixture: its setpoint in percent of its full scale and the flow the
// operator sees for it, as shown (value and unit).
struct TDeviceShare {
    QString Port;
    double Setpoint_pct = 0;
    QString FlowText;
};

// The mixture the devices' flows make, reported as the Mixtures tab reports a recipe: a line
// per device (its gas and flow), then the components, their mole fractions, the volumetric
// flows and, with a fluid, the humidity. Messages are collected, never shown: this report
// follows every slider movement.
TRecipeEvaluation EvaluateShares(const QList<TDeviceShare>& Shares, const QString& MixtureName,
                                 const TDevicesLocal& Devices);

// The whole minute at which "Add" places segments: a time in the displayed unit times the
// minutes per unit, halves to the even minute.
double RecipeSegmentTime_min(double Time, double TimeUnitFactor);
