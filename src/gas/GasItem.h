#pragma once

#include <QList>
#include <QString>

// Gas constant as the gas table and the mixture calculations use it, L·bar·K⁻¹·mol⁻¹.
constexpr double MixtureGasConstant_LbarPerKmol = 0.0831446261815324;
// Alicat numbers from 1000 to 9999 are liquids dispensed by the pump.
constexpr int FirstFluidID = 1000;
constexpr int LastFluidID = 9999;
inline bool IsFluidID(int id) {
    return id >= FirstFluidID && id <= LastFluidID;
}

enum TGasType {
    tElemental,    // a pure gas: no components
    tMixture,      // a flat list of pure gases, one entry per gas
    tDesignTimeMix // components may themselves be mixtures, not normalised
};
// The enumerator's identifier, as used in error messages ("tElemental", ...).
QString GasTypeName(TGasType type);

// A pair of reference conditions for the tabular mixture reports.
struct TDoubleVec {
    double TempC = 0.0;
    double PresBarA = 0.0;
};
using TVecArr = QList<TDoubleVec>;

// One gas, mixture or pumped fluid. A plain value record: copying it copies its components.
// Clone() is the table's copy: it fixes the composed long name and leaves the calculated
// fields (FluidPartialPressure, MassFraction, MassFlow_gmin) of the target alone.
class TGasItem {
public:
    TGasItem() = default;

    QString NameShort = QStringLiteral("Undefined"); // lookup key, case-sensitive
    QString Formula;
    int AlicatID = -1;                 // -1 for none
    double PartialPressure = 1.0;      // mole fraction within the parent mixture
    double FluidPartialPressure = 0.0; // mole fraction of the fluid component of a mixture
    double MassFraction = 0.0;         // mass fraction within the parent mixture
    double MassFlow_gmin = 0.0;
    QList<TGasItem> Components;
    bool ComponentsNormalized = false;

    // Back to an empty item; the calculated fields and ComponentsNormalized are kept.
    void Init();
    void Clone(TGasItem& Target) const;

    TGasType GasType() const;
    // g/mol. Throws EGasError when a mixture's fractions do not add up to 1.
    double MolarMass() const;
    bool GetCorrosive() const;
    // The stored long name, or for an unnamed mixture one composed from its components
    // ("21%Oxygen, 79%Nitrogen").
    QString GetNameLong() const;
    QString NameLong() const { return GetNameLong(); }
    // Throws EGasError when the molar mass is 0 or cannot be obtained.
    double MolesPerGram() const;
    // Normal millilitres (0 °C, 1.01325 bar) per gram, and its inverse (0 when undefined).
    double mlnPerGram() const;
    double GramPermln() const;
    // Whether a normalised mixture holds a fluid; on a non-normalised record the operator
    // is told and the answer is false.
    bool GetHasFluid() const;

    void SetNameLong(const QString& name) { fNameLong = name; }
    void SetCorrosive(bool corrosive) { fCorrosiveFlag = corrosive; }
    // The stored molar mass of a pure gas; mixtures derive theirs from the components.
    void SetMolarMass(double molarMass_gmol) { fMolarMass = molarMass_gmol; }

private:
    QString fNameLong = QStringLiteral("Undefined");
    bool fCorrosiveFlag = true;
    double fMolarMass = 0.0;
};
