#pragma once

#include "gas/GasItem.h"

#include <QString>

// Calculations on mixtures whose components carry mass flows, and the text reports built
// from them. Report lines end with CR LF; numbers use the operator's decimal separator.

// Saturation vapour pressure of water (over ice at or below 0 °C), hPa.
double VapourPressure_hPa(double TempC);
// Ideal-gas volume in mL; -1 when the pressure is not above 0.
double VolumeFromMoles_ml(double PressureBarA, double TempC, double Moles);

// Splits Item.MassFlow_gmin over its first-level components by mass fraction.
void DistributeMassFlow(TGasItem& Item);
// Mole and mass fractions of a flat mixture from its components' mass flows; marks it
// normalised and sets its total flow and fluid fraction. False (operator told, nothing
// written) when a component has no molar mass or there is no flow at all.
bool PopulateComponentPartialPressures(TGasItem& Mixture);
// Appends the pure gases of Mixture (and of its direct sub-mixtures) to Target.Components.
void AppendElementalComponents(const TGasItem& Mixture, TGasItem& Target);

// The accumulating reports append to Acc and return the final text.
QString DescribeGasTree(const TGasItem& Item, QString& Acc);
QString ElementalFlowReport(const TGasItem& Item, QString& Acc);
QString InputsReport(const TGasItem& Mixture);
QString PartialPressureReport(const TGasItem& Mixture);
// Volumetric flow (mL/min) of each component and in total, one row per condition.
QString VolumetricFlowTable(const TGasItem& Mixture, const TVecArr& Conditions);
// Saturation water content, current water content and relative humidity per condition.
QString HumidityTable(const TGasItem& Mixture, const TVecArr& Conditions);
