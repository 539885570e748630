/*
 * Works on mixtures whose components carry mass flows. DistributeMassFlow splits a total mass flow
 * by mass fraction, and PopulateComponentPartialPressures goes the other way, from component flows
 * to mole and mass fractions. VolumeFromMoles_ml turns moles into an ideal-gas volume, and
 * VapourPressure_hPa gives water's saturation pressure for the humidity report. Problems reach the
 * operator through ShowMessage; these functions do not throw.
 */
#include "gas/MixtureCalc.h"

#include "base/OperatorMessage.h"

#include <cmath>

// Two fitted curves, one for water and one for ice, each ending in a division by 100 that gives
// hPa. For example, 20 °C gives about 23.4 hPa.
double VapourPressure_hPa(double TempC) {
    // Water above 0 °C, ice at or below it.
    if (TempC > 0.0)
        return std::exp(34.494 - 4924.99 / (TempC + 237.1)) / std::pow(TempC + 105.0, 1.57) / 100.0;
    return std::exp(43.494 - 6545.8 / (TempC + 278.0)) / std::pow(TempC + 868.0, 2.0) / 100.0;
}

double VolumeFromMoles_ml(double PressureBarA, double TempC, double Moles) {
    // The negated test also catches NaN, which gives the -1 sentinel as well.
    if (!(PressureBarA > 0.0))
        return -1.0;
    return Moles * MixtureGasConstant_LbarPerKmol * (TempC + 273.15) / PressureBarA * 1000.0;
}

void DistributeMassFlow(TGasItem& Item) {
    // With no total flow, the component flows are cleared and the fractions are left as they were.
    if (Item.MassFlow_gmin == 0.0) {
        for (TGasItem& component : Item.Components)
            component.MassFlow_gmin = 0.0;
        return;
    }
    // A pure gas carries the whole flow itself, so both of its fractions become 1.
    if (Item.Components.isEmpty()) {
        Item.PartialPressure = 1.0;
        Item.MassFraction = 1.0;
        return;
    }
    // total = Σ Mᵢxᵢ over the first-level components only. For Air: 0.21×31.998 + 0.79×28.014 =
    // 28.85, so O2 gets 6.72/28.85 ≈ 0.233 of the flow.
    double total = 0.0;
    for (const TGasItem& component : Item.Components) {
        const double molarMass = component.MolarMass();
        // These warnings do not stop the loop; a zero term simply adds nothing to total.
        if (molarMass == 0.0)
            ShowMessage(QStringLiteral("Component with no molar mass"));
        if (component.PartialPressure == 0.0)
            ShowMessage(QStringLiteral("Component with no partial pressure mass"));
        total += molarMass * component.PartialPressure;
    }
    // If every term is zero, the function returns quietly and no component is written.
    if (total == 0.0)
        return;
    for (TGasItem& component : Item.Components) {
        component.MassFraction = component.MolarMass() * component.PartialPressure / total;
        component.MassFlow_gmin = component.MassFraction * Item.MassFlow_gmin;
    }
}

// All checks happen in the first pass, before any write, so a false return leaves Mixture exactly
// as it was.
bool PopulateComponentPartialPressures(TGasItem& Mixture) {
    double totalMoles = 0.0;
    double totalMass = 0.0;
    QList<double> moles;
    moles.reserve(Mixture.Components.size());
    for (const TGasItem& component : Mixture.Components) {
        const double molarMass = component.MolarMass();
        if (molarMass == 0.0) {
            ShowMessage(QStringLiteral("PopulateComponentPartialPressures: Component molar mass 0"));
            return false;
        }
        moles.append(component.MassFlow_gmin / molarMass);
        totalMoles += moles.last();
        totalMass += component.MassFlow_gmin;
    }
    if (totalMoles == 0.0) {
        ShowMessage(QStringLiteral("PopulateComponentPartialPressures: Total moles 0"));
        return false;
    }
    for (qsizetype i = 0; i < Mixture.Components.size(); ++i) {
        TGasItem& component = Mixture.Components[i];
        // moles was filled in the same component order, so index i refers to the same component in
        // both passes.
        component.PartialPressure = moles[i] / totalMoles;
        // Only flows of opposite sign can cancel the mass but not the moles; no fractions then.
        component.MassFraction = totalMass != 0.0 ? component.MassFlow_gmin / totalMass : 0.0;
        if (IsFluidID(component.AlicatID))
            Mixture.FluidPartialPressure = component.PartialPressure;
    }
    Mixture.ComponentsNormalized = true;
    Mixture.MassFlow_gmin = totalMass;
    return true;
}

// Only two levels are read. A grandchild that has components of its own is not appended.
void AppendElementalComponents(const TGasItem& Mixture, TGasItem& Target) {
    // Copy first: Target may be (a part of) Mixture itself.
    const QList<TGasItem> components = Mixture.Components;
    for (const TGasItem& component : components) {
        if (component.Components.isEmpty()) {
            Target.Components.append(component);
            continue;
        }
        for (const TGasItem& sub : component.Components)
            if (sub.Components.isEmpty())
                Target.Components.append(sub);
    }
}
