/*
 * Unit tables, time and temperature conversions, the ideal-gas helpers used by ConvertGasFlow, and
 * two members of the flow-unit record. GasFlowMax turns a full scale stated at standard conditions
 * into the record's own unit. IsValid gathers every field problem into one message rather than
 * stopping at the first.
 */
#include "gas/GasFlowDetails.h"

#include "base/LogCategories.h"
#include "base/NumberFormat.h"

#include <cmath>

namespace {

// Appended after every IsValid problem and after the header line.
const QString kDetailsLineEnd = QStringLiteral("\r\n");

// isfinite rejects both NaN and infinities.
bool IsFloat(double value) {
    return std::isfinite(value);
}

} // namespace

// gftUndefined yields 0 seconds; ConvertFlowTimeBase checks for it before dividing.
double GasFlowTimeUnitSeconds(TGasFlowTimeUnit unit) {
    switch (unit) {
    case gftSecond:
        return 1.0;
    case gfMinute:
        return 60.0;
    case gftHour:
        return 3600.0;
    case gftDay:
        return 86400.0;
    case gftUndefined:
        break;
    }
    return 0.0;
}

QString GasFlowTimeUnitName(TGasFlowTimeUnit unit) {
    switch (unit) {
    case gftSecond:
        return QStringLiteral("second");
    case gfMinute:
        return QStringLiteral("minute");
    case gftHour:
        return QStringLiteral("hour");
    case gftDay:
        return QStringLiteral("day");
    case gftUndefined:
        break;
    }
    return QStringLiteral("undefined");
}

// The standard and normal millilitre units share the plain millilitre factor; in the conversion,
// the reference conditions come from the record's Temperature and Pressure_BarA.
double GasFlowVolumeUnitLitres(TGasFlowVolumeUnit unit) {
    switch (unit) {
    case gfvuCC:
    case gfvuSCC:
    case gfvuML:
    case gfvuMLN:
        return 0.001;
    case gfvuL:
        return 1.0;
    case gfvuµL:
        return 0.000001;
    case gfvuUndefined:
        break;
    }
    return 0.0;
}

double ConvertFlowTimeBase(TGasFlowTimeUnit FromUnit, TGasFlowTimeUnit ToUnit, double Value) {
    if (FromUnit == gftUndefined || ToUnit == gftUndefined)
        return 0.0;
    // Seconds per target unit over seconds per source unit, e.g. 5 per second into per minute is 5
    // × 60 / 1 = 300.
    return Value * GasFlowTimeUnitSeconds(ToUnit) / GasFlowTimeUnitSeconds(FromUnit);
}

double ConvertTemperature(TTemperatureConversion Direction, double Value) {
    switch (Direction) {
    case tcCToF:
        return Value * 1.8 + 32.0;
    case tcCToK:
        return Value + KelvinOffset;
    case tcFToC:
        return (Value - 32.0) * 5.0 / 9.0;
    case tcFToK:
        return (Value - 32.0) * 5.0 / 9.0 + KelvinOffset;
    case tcKToC:
        return Value - KelvinOffset;
    case tcKToF:
        return (Value - KelvinOffset) * 1.8 + 32.0;
    }
    // A direction outside the enumeration returns the value unchanged.
    return Value;
}

double GramsFromLitres(double MolarMass, double TemperatureK, double PressureBarA, double VolumeL) {
    // n = pV/(RT), times the molar mass: 1 L of air (28.9647 g/mol) at 298.15 K and 1.01325 bar is
    // about 0.0409 mol, or about 1.18 g.
    const double grams = (PressureBarA * VolumeL / (GasConstant_LbarPerKmol * TemperatureK)) * MolarMass;
    qCDebug(lcGasFlow).noquote() << FloatToStrDot(grams);
    return grams;
}

// V = nRT/p, so PressureBarA must be above 0.
double LitresFromMoles(double Moles, double TemperatureK, double PressureBarA) {
    return Moles * GasConstant_LbarPerKmol * TemperatureK / PressureBarA;
}

double TGasFlowDetails::GasFlowMax() const {
    switch (GasFlowType) {
    case gfuVolumetric:
        // A unit without a positive reference pressure has no meaningful maximum.
        if (!(Pressure_BarA > 0.0))
            return 0.0;
        // Rescales the full scale from standard conditions to this record's conditions at fixed
        // moles, with Temperature taken as Celsius: 100 mL/min at 20 °C and 1.01325 bar gives 100
        // × 293.15 / 298.15 ≈ 98.3.
        return pGasFlowMax * StandardPressure_BarA * (Temperature + KelvinOffset) /
               (StandardTemperature_K * Pressure_BarA);
    case gfuGrams:
        // The full scale in millilitres becomes litres at standard conditions and then grams, e.g.
        // 100 mL/min of air is about 0.118 g/min.
        return GramsFromLitres(GasMolarMass, StandardTemperature_K, StandardPressure_BarA,
                               pGasFlowMax / 1000.0);
    case gfuUndefined:
        break;
    }
    return 0.0;
}

bool TGasFlowDetails::IsValid(QString& Msg) const {
    Msg.clear();
    auto problem = [&Msg](const QString& text) { Msg += text + kDetailsLineEnd; };

    if (Name.isEmpty())
        problem(QStringLiteral("Lacking \"Name\""));
    if (!IsFloat(GasFlowValue))
        problem(QStringLiteral("\"GasFlowValue\" is not a valid float"));
    if (!IsFloat(GasMolarMass))
        problem(QStringLiteral("\"GasMolarMass\" is not a valid float"));
    // A NaN molar mass is reported twice, by the float check and by this one.
    if (!(GasMolarMass > 0.0))
        problem(QStringLiteral("\"GasMolarMass\" value not above zero"));
    if (GasName.isEmpty())
        problem(QStringLiteral("Lacking \"GasName\""));
    if (GasFlowType == gfuUndefined)
        problem(QStringLiteral("\"GasFlowType\" is undefined"));
    if (GasFlowType == gfuVolumetric) {
        if (GasFlowVolumeUnit == gfvuUndefined)
            problem(QStringLiteral("\"GasFlowVolumeUnit\" is undefined"));
        if (!IsFloat(Temperature))
            problem(QStringLiteral("\"Temperature\" is not a valid float\""));
        switch (TemperatureUnit) {
        case tuC:
            if (Temperature < -273.16)
                problem(QStringLiteral("Absolute zero or below \"Temperature\" ºC"));
            break;
        case tuF:
            // Fahrenheit is converted to Celsius and held to the same -273.16 limit.
            if (ConvertTemperature(tcFToC, Temperature) < -273.16)
                problem(QStringLiteral("Absolute zero or below \"Temperature\" ºF"));
            break;
        case tuK:
            if (Temperature < 0.1)
                problem(QStringLiteral("Absolute zero or below \"Temperature\" ºK"));
            break;
        case tuUndefined:
            problem(QStringLiteral("\"TemperatureUnit\" undefined"));
            break;
        }
        if (!(Pressure_BarA > 0.0))
            problem(QStringLiteral("Absolute zero or below \"Pressure\""));
    }
    if (GasFlowTimeUnit == gftUndefined)
        problem(QStringLiteral("\"GasFlowTimeUnit\" is undefined"));

    // If no problem was found, Msg is left empty.
    if (Msg.isEmpty())
        return true;
    // The header and the record's Name go in front of the collected problems, so they are added
    // only when something failed.
    Msg = QStringLiteral("Gas flow details failure, cannot proceed to calculations:") + kDetailsLineEnd +
          QStringLiteral("Name:") + Name + kDetailsLineEnd + Msg;
    return false;
}
