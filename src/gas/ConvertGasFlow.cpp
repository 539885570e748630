/*
 * Converts a flow value from one unit record to another by way of mass and moles. Convert first
 * collects every undefined unit field of both sides, then refuses non-positive reference
 * temperature or pressure, so nothing is written to To until every check has passed. The source
 * becomes grams, either directly or from litres through the ideal-gas law, and then moles; both
 * are rescaled to the target's time unit, and a volumetric target turns the moles back into litres
 * at its own conditions. The two public overloads differ only in whether the step-by-step report
 * is built.
 */
#include "base/NumberFormat.h"
#include "gas/GasFlowDetails.h"

namespace {

// Every error and report line ends with this pair, the last one included.
const QString CRLF = QStringLiteral("\r\n");

QString Num(double value) {
    return FloatToStr(value);
}

// Appends every undefined unit field of one side ("From" or "To") to the error text.
void CheckUnits(const TGasFlowDetails& unit, const QString& side, QString& errorText) {
    // Each problem is prefixed with the side name, so one ErrorText can hold faults from both
    // sides, e.g. "To GasFlowTimeUnit is Undefined".
    auto problem = [&](const char* what) { errorText += side + QLatin1String(what) + CRLF; };
    if (unit.GasFlowType == gfuUndefined)
        problem(" GasFlowType is Undefined");
    if (unit.GasFlowTimeUnit == gftUndefined)
        problem(" GasFlowTimeUnit is Undefined");
    // Temperature unit and volume unit matter only for volumetric records; a grams record may
    // leave them undefined.
    if (unit.GasFlowType == gfuVolumetric) {
        if (unit.TemperatureUnit == tuUndefined)
            problem(" TemperatureUnit is Undefined");
        if (unit.GasFlowVolumeUnit == gfvuUndefined)
            problem(" GasFlowVolumeUnit is Undefined");
    }
}

// Reference temperature in kelvin; a value marked tuK or tuUndefined is returned as it stands.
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

bool Convert(const TGasFlowDetails& From, TGasFlowDetails& To, QString& ErrorText, QString* Report) {
    ErrorText.clear();
    if (Report)
        Report->clear();
    // The account's text is only made when asked for: the engine converts every frame.
    auto line = [Report](auto makeText) {
        if (Report)
            *Report += makeText() + CRLF;
    };
    line([&]() -> QString { return QStringLiteral("       Volume: ") + Num(From.GasFlowValue); });

    CheckUnits(From, QStringLiteral("From"), ErrorText);
    CheckUnits(To, QStringLiteral("To"), ErrorText);
    if (!ErrorText.isEmpty())
        return false;

    // Refuse reference conditions the ideal-gas law cannot divide by (or that have no
    // physical meaning) before anything is written to the target.
    double fromK = 0.0;
    // fromK is needed only when the source is volumetric; for a grams source it stays 0 and is
    // never read.
    if (From.GasFlowType == gfuVolumetric) {
        fromK = KelvinOf(From);
        // Written as a negated comparison so that NaN fails the check too.
        if (!(fromK > 0.0))
            ErrorText += QStringLiteral("GasFrom: Absolute zero temperature. Cannot perform math.") + CRLF;
        if (!(From.Pressure_BarA > 0.0))
            ErrorText += QStringLiteral("GasFrom: Absolute zero pressure. Cannot perform math.") + CRLF;
    }
    // Only the target pressure is checked here, because it is the divisor in LitresFromMoles.
    if (To.GasFlowType == gfuVolumetric && !(To.Pressure_BarA > 0.0))
        ErrorText += QStringLiteral("GasTo: Absolute zero pressure. Cannot perform math.") + CRLF;
    if (!ErrorText.isEmpty())
        return false;

    line([&]() -> QString { return QStringLiteral("Gas from details: "); });
    line([&]() -> QString { return QStringLiteral("            Unit: ") + From.Name; });
    line([&]() -> QString {
        return QStringLiteral("       Time unit: ") + GasFlowTimeUnitName(From.GasFlowTimeUnit);
    });

    double mass = 0.0;
    if (From.GasFlowType == gfuGrams) {
        mass = From.GasFlowValue;
    } else {
        // Volume in litres, e.g. 250 in gfvuMLN is 0.001 × 250 = 0.25 L.
        const double litres = GasFlowVolumeUnitLitres(From.GasFlowVolumeUnit) * From.GasFlowValue;
        line([&]() -> QString { return QStringLiteral("       Volume: ") + Num(From.GasFlowValue); });
        // Ideal-gas law at the source conditions: n = pV/(RT), and n times the molar mass gives
        // grams.
        mass = GramsFromLitres(From.GasMolarMass, fromK, From.Pressure_BarA, litres);
        line([&]() -> QString { return QStringLiteral("       Volume, L: ") + Num(litres); });
        line([&]() -> QString { return QStringLiteral("  Pressure, barA: ") + Num(From.Pressure_BarA); });
        line([&]() -> QString { return QStringLiteral("  Temperature, K: ") + Num(fromK); });
    }

    // Checked before dividing by the molar mass. On this path ErrorText stays empty, and the
    // reason goes only to Report, without a line end.
    if (!(From.GasMolarMass > 0.0)) {
        if (Report)
            *Report += QStringLiteral(" GasFromMolarMass = 0 ");
        return false;
    }

    double moles = mass / From.GasMolarMass;
    line([&]() -> QString { return QStringLiteral("      Molar mass: ") + Num(From.GasMolarMass); });
    line([&]() -> QString { return QStringLiteral("         Mass, g: ") + Num(mass); });
    line([&]() -> QString { return QStringLiteral("           Moles: ") + Num(moles); });
    line([]() -> QString { return QString(); });

    // Both mass and moles move to the target time base, e.g. 2 g per minute becomes 2 × 3600 / 60
    // = 120 g per hour.
    double toValue = ConvertFlowTimeBase(From.GasFlowTimeUnit, To.GasFlowTimeUnit, mass);
    moles = ConvertFlowTimeBase(From.GasFlowTimeUnit, To.GasFlowTimeUnit, moles);
    // The source decides the gas, so the target takes its molar mass; every failure return lies
    // above this line.
    To.GasMolarMass = From.GasMolarMass;

    line([&]() -> QString { return QStringLiteral("  Gas to details: "); });
    line([&]() -> QString { return QStringLiteral("            Unit: ") + To.Name; });
    line([&]() -> QString {
        return QStringLiteral("       Time unit: ") + GasFlowTimeUnitName(To.GasFlowTimeUnit);
    });
    line([&]() -> QString { return QStringLiteral("      Molar mass: ") + Num(To.GasMolarMass); });
    line([&]() -> QString { return QStringLiteral("         Mass, g: ") + Num(toValue); });
    line([&]() -> QString { return QStringLiteral("           Moles: ") + Num(moles); });

    if (To.GasFlowType == gfuVolumetric) {
        // The target's temperature is always taken as Celsius: every caller fills it so.
        const double toK = To.Temperature + KelvinOffset;
        // Moles back to litres at the target conditions, V = nRT/p; the pressure was checked
        // above, so the division is defined.
        const double litres = LitresFromMoles(moles, toK, To.Pressure_BarA);
        line([&]() -> QString { return QStringLiteral("Continuing to volumetrics"); });
        line([&]() -> QString { return QStringLiteral("  Pressure, barA: ") + Num(To.Pressure_BarA); });
        line([&]() -> QString { return QStringLiteral(" Temperature, ºC: ") + Num(To.Temperature); });
        line([&]() -> QString { return QStringLiteral(" Temperature, ºK: ") + Num(toK); });
        line([&]() -> QString { return QStringLiteral("       Volume, L: ") + Num(litres); });
        // Litres into the target's volume unit, e.g. 0.25 L in a millilitre unit gives 0.25 /
        // 0.001 = 250.
        toValue = litres / GasFlowVolumeUnitLitres(To.GasFlowVolumeUnit);
        To.GasFlowValue = toValue;
        line([&]() -> QString {
            return QStringLiteral("          Volume: ") + Num(To.GasFlowValue) + QLatin1Char(' ') + To.Name;
        });
    } else {
        // A grams target takes the mass already rescaled to its time unit.
        To.GasFlowValue = toValue;
    }
    return true;
}

} // namespace

// Report is cleared first and then receives the steps.
bool ConvertGasFlow(const TGasFlowDetails& From, TGasFlowDetails& To, QString& ErrorText, QString& Report) {
    return Convert(From, To, ErrorText, &Report);
}

// Same conversion; with a null report, every report line skips building its text.
bool ConvertGasFlow(const TGasFlowDetails& From, TGasFlowDetails& To, QString& ErrorText) {
    return Convert(From, To, ErrorText, nullptr);
}
