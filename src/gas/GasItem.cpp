/*
 * Members of the gas record: copying, classification, and the values derived from a gas or its
 * components. GasType decides how MolarMass, GetCorrosive and GetNameLong answer. A pure gas uses
 * its own stored fields, a mixture recurses into its components, and MolarMass gives a mixture not
 * yet normalised only a placeholder. MolesPerGram and the normal-millilitre conversions build on
 * MolarMass and turn its failures into an EGasError of their own.
 */
#include "gas/GasItem.h"

#include "base/NumberFormat.h"
#include "base/OperatorMessage.h"
#include "gas/GasError.h"

#include <cmath>

namespace {

// Normal conditions, 0 °C and 1.01325 bar, used by mlnPerGram; these differ from the 298.15 K
// standard of the flow units.
constexpr double NormalTemperature_K = 273.15;
constexpr double NormalPressure_BarA = 1.01325;
// Mixture fractions are stored with a few decimals; allow rounding, not a missing component.
constexpr double FractionTotalTolerance = 1e-6;

} // namespace

QString GasTypeName(TGasType type) {
    switch (type) {
    case tElemental:
        return QStringLiteral("tElemental");
    case tMixture:
        return QStringLiteral("tMixture");
    case tDesignTimeMix:
        break;
    }
    // tDesignTimeMix, and any value outside the enumeration, get this name.
    return QStringLiteral("tDesignTimeMix");
}

void TGasItem::Init() {
    NameShort = QStringLiteral("Undefined");
    fNameLong = QStringLiteral("Undefined");
    Formula.clear();
    AlicatID = -1;
    PartialPressure = 1.0;
    fCorrosiveFlag = true;
    fMolarMass = 0.0;
    Components.clear();
}

void TGasItem::Clone(TGasItem& Target) const {
    if (&Target == this) {
        const TGasItem source = *this; // Init below would wipe the source
        source.Clone(Target);
        return;
    }
    // Init resets the target first; the calculated fields it keeps are left as they were.
    Target.Init();
    Target.NameShort = NameShort;
    // The composed name is fixed into the copy, so it no longer follows the copy's own components.
    Target.fNameLong = GetNameLong();
    Target.Formula = Formula;
    Target.AlicatID = AlicatID;
    Target.PartialPressure = PartialPressure;
    Target.fCorrosiveFlag = GetCorrosive();
    Target.fMolarMass = fMolarMass;
    Target.ComponentsNormalized = ComponentsNormalized;
    Target.Components.reserve(Components.size());
    for (const TGasItem& component : Components) {
        TGasItem copy;
        component.Clone(copy);
        Target.Components.append(copy);
    }
}

TGasType TGasItem::GasType() const {
    if (Components.isEmpty())
        return tElemental;
    // Any item with components that has not been flattened counts as design-time.
    return ComponentsNormalized ? tMixture : tDesignTimeMix;
}

double TGasItem::MolarMass() const {
    switch (GasType()) {
    case tElemental:
        return fMolarMass;
    case tMixture: {
        double total = 0.0;
        double molarMass = 0.0;
        for (const TGasItem& component : Components) {
            total += component.PartialPressure;
            molarMass += component.MolarMass() * component.PartialPressure;
        }
        // Fractions must sum to 1 within 1e-6, e.g. 0.21 + 0.79 passes but 0.21 + 0.78 throws.
        if (!(std::fabs(total - 1.0) <= FractionTotalTolerance))
            throw EGasError(QStringLiteral("Mixture ") + NameShort +
                            QStringLiteral(" partial pressure total not 1.000 000 but ") +
                            FormatFloat(QStringLiteral("0.000 000"), total) + QStringLiteral(" instead"));
        return molarMass;
    }
    case tDesignTimeMix:
        break;
    }
    // Not yet normalised: no meaningful value, but a harmless non-zero one.
    return 1.0;
}

bool TGasItem::GetCorrosive() const {
    // A mixture is corrosive only when every component is.
    if (Components.isEmpty())
        return fCorrosiveFlag;
    for (const TGasItem& component : Components)
        if (!component.GetCorrosive())
            return false;
    return true;
}

QString TGasItem::GetNameLong() const {
    // A stored long name wins; only an unnamed mixture composes one.
    if (fNameLong != QLatin1String("Undefined") || Components.isEmpty())
        return fNameLong;
    QStringList parts;
    for (const TGasItem& component : Components)
        parts << FormatFloat(QStringLiteral("#.#"), component.PartialPressure * 100.0) + QLatin1Char('%') +
                     component.GetNameLong();
    return parts.join(QStringLiteral(", "));
}

double TGasItem::MolesPerGram() const {
    const auto fail = [this] {
        return EGasError(QStringLiteral("Moles per gram pre-work division by zero for: ") + fNameLong +
                         QLatin1Char(' ') + GasTypeName(GasType()));
    };
    double molarMass = 0.0;
    try {
        molarMass = MolarMass();
    } catch (const EGasError&) {
        throw fail();
    }
    // Also rejects an infinite or NaN molar mass, whose reciprocal would have no meaning.
    if (molarMass == 0.0 || !std::isfinite(molarMass))
        throw fail();
    return 1.0 / molarMass;
}

double TGasItem::mlnPerGram() const {
    // Molar volume at 0 °C and 1.01325 bar, in millilitres per gram, e.g. for air: 22.41 L/mol /
    // 28.9647 g/mol ≈ 774 mL/g.
    return MolesPerGram() * MixtureGasConstant_LbarPerKmol * NormalTemperature_K / NormalPressure_BarA *
           1000.0;
}

double TGasItem::GramPermln() const {
    const double ml = mlnPerGram();
    // A non-positive value gives 0 instead of a division.
    return ml > 0.0 ? 1.0 / ml : 0.0;
}

bool TGasItem::GetHasFluid() const {
    if (!ComponentsNormalized) {
        ShowMessage(QStringLiteral("GasHasFluid on nonflat mixture"));
        return false;
    }
    // Only the components are searched, so a pure gas with no components reports false.
    for (const TGasItem& component : Components)
        if (IsFluidID(component.AlicatID))
            return true;
    return false;
}
