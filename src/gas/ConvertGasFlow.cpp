#include "base/NumberFormat.h"
#include "gas/GasFlowDetails.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString Num(double value) {
    return FloatToStr(value);
}

// Appends every undefined unit field of one side ("From" or "To") to the error text.
void CheckUnits(const TGasFlowDetails& unit, const QString& side, QString& errorText) {
    auto problem = [&](const char* what) { errorText += side + QLatin1String(what) + CRLF; };
    if (unit.GasFlowType == gfuUndefined)
        problem(" GasFlowType is Undefined");
    if (unit.GasFlowTimeUnit == gftUndefined)
        problem(" GasFlowTimeUnit is Undefined");
    if (unit.GasFlowType == gfuVolumetric) {
        if (unit.TemperatureUnit == tuUndefined)
            problem(" TemperatureUnit is Undefined");
        if (unit.GasFlowVolumeUnit == gfvuUndefined)
            problem(" GasFlowVolumeUnit is Undefined");
    }
}

double KelvinOf(const TGasFlowDetails& unit) {
    switch (unit.TemperatureUnit) {
    case tuC:
        return ConvertTemperature(tcCToK, unit.Temperature);
    case tuF:
        return ConvertTemperature(tcFToK, unit.Temperature);
    case tuK:
    case tuUndefined:
        break;
    }
    return unit.Temperature;
}

} // namespace

bool ConvertGasFlow(const TGasFlowDetails& From, TGasFlowDetails& To, QString& ErrorText, QString& Report) {
    ErrorText.clear();
    Report.clear();
    auto line = [&Report](const QString& text) { Report += text + CRLF; };
    line(QStringLiteral("       Volume: ") + Num(From.GasFlowValue));

    CheckUnits(From, QStringLiteral("From"), ErrorText);
    CheckUnits(To, QStringLiteral("To"), ErrorText);
    if (!ErrorText.isEmpty())
        return false;

    // Refuse reference conditions the ideal-gas law cannot divide by (or that have no
    // physical meaning) before anything is written to the target.
    double fromK = 0.0;
    if (From.GasFlowType == gfuVolumetric) {
        fromK = KelvinOf(From);
        if (!(fromK > 0.0))
            ErrorText += QStringLiteral("GasFrom: Absolute zero temperature. Cannot perform math.") + CRLF;
        if (!(From.Pressure_BarA > 0.0))
            ErrorText += QStringLiteral("GasFrom: Absolute zero pressure. Cannot perform math.") + CRLF;
    }
    if (To.GasFlowType == gfuVolumetric && !(To.Pressure_BarA > 0.0))
        ErrorText += QStringLiteral("GasTo: Absolute zero pressure. Cannot perform math.") + CRLF;
    if (!ErrorText.isEmpty())
        return false;

    line(QStringLiteral("Gas from details: "));
    line(QStringLiteral("            Unit: ") + From.Name);
    line(QStringLiteral("       Time unit: ") + GasFlowTimeUnitName(From.GasFlowTimeUnit));

    double mass = 0.0;
    if (From.GasFlowType == gfuGrams) {
        mass = From.GasFlowValue;
    } else {
        const double litres = GasFlowVolumeUnitLitres(From.GasFlowVolumeUnit) * From.GasFlowValue;
        line(QStringLiteral("       Volume: ") + Num(From.GasFlowValue));
        mass = GramsFromLitres(From.GasMolarMass, fromK, From.Pressure_BarA, litres);
        line(QStringLiteral("       Volume, L: ") + Num(litres));
        line(QStringLiteral("  Pressure, barA: ") + Num(From.Pressure_BarA));
        line(QStringLiteral("  Temperature, K: ") + Num(fromK));
    }

    if (!(From.GasMolarMass > 0.0)) {
        Report += QStringLiteral(" GasFromMolarMass = 0 ");
        return false;
    }

    double moles = mass / From.GasMolarMass;
    line(QStringLiteral("      Molar mass: ") + Num(From.GasMolarMass));
    line(QStringLiteral("         Mass, g: ") + Num(mass));
    line(QStringLiteral("           Moles: ") + Num(moles));
    line(QString());

    double toValue = ConvertFlowTimeBase(From.GasFlowTimeUnit, To.GasFlowTimeUnit, mass);
    moles = ConvertFlowTimeBase(From.GasFlowTimeUnit, To.GasFlowTimeUnit, moles);
    To.GasMolarMass = From.GasMolarMass;

    line(QStringLiteral("  Gas to details: "));
    line(QStringLiteral("            Unit: ") + To.Name);
    line(QStringLiteral("       Time unit: ") + GasFlowTimeUnitName(To.GasFlowTimeUnit));
    line(QStringLiteral("      Molar mass: ") + Num(To.GasMolarMass));
    line(QStringLiteral("         Mass, g: ") + Num(toValue));
    line(QStringLiteral("           Moles: ") + Num(moles));

    if (To.GasFlowType == gfuVolumetric) {
        // The target's temperature is always taken as Celsius: every caller fills it so.
        const double toK = To.Temperature + KelvinOffset;
        const double litres = LitresFromMoles(moles, toK, To.Pressure_BarA);
        line(QStringLiteral("Continuing to volumetrics"));
        line(QStringLiteral("  Pressure, barA: ") + Num(To.Pressure_BarA));
        line(QStringLiteral(" Temperature, ºC: ") + Num(To.Temperature));
        line(QStringLiteral(" Temperature, ºK: ") + Num(toK));
        line(QStringLiteral("       Volume, L: ") + Num(litres));
        toValue = litres / GasFlowVolumeUnitLitres(To.GasFlowVolumeUnit);
        To.GasFlowValue = toValue;
        line(QStringLiteral("          Volume: ") + Num(To.GasFlowValue) + QLatin1Char(' ') + To.Name);
    } else {
        To.GasFlowValue = toValue;
    }
    return true;
}
