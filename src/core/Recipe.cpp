/*
 * Evaluates recipe text, or the devices' current setpoint shares, into a gas mixture and the text
 * of a report. ParseRecipe cuts the recipe into lines and hands each non-empty one to
 * EvaluateLine, which checks characters, item count, device, setpoint and segment type, then
 * builds that device's gas through MFCComponent or PumpComponent and appends it to the mixture.
 * Errors travel in one shared text that every failing step overwrites, and a non-empty text stops
 * later lines from being added. EvaluateRecipe and EvaluateShares run under an operator message
 * capture and turn the finished mixture into report lines, with AddBlock turning CRLF-ended blocks
 * into list lines.
 */
#include "core/Recipe.h"

#include "base/NumberFormat.h"
#include "base/OperatorMessage.h"
#include "devices/psd4/PumpSpeed.h"
#include "gas/GasError.h"
#include "gas/GasTable.h"
#include "gas/MixtureCalc.h"
#include "segments/SegmentProgram.h"
#include "segments/TextUtils.h"
#include "serial/PortNames.h"

#include <cmath>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Only the blank, the dot, ASCII digits and ASCII letters pass, so a comma as decimal separator, a
// minus sign or a tab is reported as an illegal character outside the port item.
bool IsRecipeCharacter(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'.' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') ||
           (u >= u'a' && u <= u'z');
}

// Device paths of this system ("/tmp/bench/mfc1", "ttyUSB0", by-id links) need these; they are
// accepted in the port item only.
bool IsPortCharacter(QChar c) {
    return IsRecipeCharacter(c) || c == QLatin1Char('/') || c == QLatin1Char('_') || c == QLatin1Char('-');
}

// Assigns the error of every character that does not belong where it stands; false if any.
// The port item is the first PortLength characters after the leading blanks.
bool CheckCharacters(QStringView line, int lineNumber, qsizetype portLength, QString& errorText) {
    // The port span starts after the leading blanks, so that it lines up with the first item taken
    // from the trimmed line.
    qsizetype portBegin = 0;
    while (portBegin < line.size() && line[portBegin] == QLatin1Char(' '))
        ++portBegin;
    // qMin keeps the span inside the line; a port length of 0 gives an empty span, and every
    // character is then checked as a recipe character.
    const qsizetype portEnd = qMin(line.size(), portBegin + portLength);
    bool clean = true;
    // The loop does not stop at a fault, so errorText ends naming the last illegal character while
    // the return value still reports that there was any.
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const bool inPort = i >= portBegin && i < portEnd;
        if (inPort ? IsPortCharacter(c) : IsRecipeCharacter(c))
            continue;
        // A character beyond 16 bits is named whole, not by its halves.
        QStringView character = line.sliced(i, 1);
        // The i++ skips the low half, so a surrogate pair yields a single error instead of two.
        if (c.isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate())
            character = line.sliced(i++, 2);
        errorText = QStringLiteral("Illegal character '") + character.toString() +
                    QStringLiteral("' on line: ") + QString::number(lineNumber) + CRLF;
        clean = false;
    }
    return clean;
}

QString Fixed(const char* pattern, double value) {
    return FormatFloat(QLatin1String(pattern), value);
}

// The gas of an MFC line with its mass flow; the summary line, or an error assigned.
QString MFCComponent(const TDeviceInfo& device, double setpoint, TGasItem& gas, QString& errorText) {
    // A copy of the device unit set to full scale at this gas's molar mass; each conversion below
    // turns full scale into another unit and is then scaled by setpoint/100.
    TGasFlowDetails deviceUnit = device.FlowUnitDevice;
    deviceUnit.GasFlowValue = deviceUnit.GasFlowMax();
    deviceUnit.GasMolarMass = gas.MolarMass();

    QString conversionError;
    TGasFlowDetails grams;
    InitMassFlowUnit(grams);
    // On a failed conversion the summary is still built, but EvaluateLine discards it because
    // errorText is no longer empty.
    if (ConvertGasFlow(deviceUnit, grams, conversionError))
        gas.MassFlow_gmin = grams.GasFlowValue * setpoint / 100.0;
    else
        errorText = QStringLiteral("Failed to convert gas flow to g/min");

    TGasFlowDetails user = device.FlowUnitUser;
    // If both conversions fail, this second error overwrites the first.
    if (ConvertGasFlow(deviceUnit, user, conversionError))
        user.GasFlowValue = user.GasFlowValue * setpoint / 100.0;
    else
        errorText = QStringLiteral("Failed to convert gas flow to user unit: ") + user.Name;

    // For example, a 500 ml/min full scale at setpoint 40 gives 200 ml/min.
    const double deviceFlow = deviceUnit.GasFlowValue * setpoint / 100.0;
    return QStringLiteral("P:") + device.COMPort + QStringLiteral(", G:") + gas.NameShort +
           QStringLiteral(", FU:") + Fixed("0.000", user.GasFlowValue) + QLatin1Char(' ') + user.Name +
           QStringLiteral(", FD:") + Fixed("0.000", deviceFlow) + QLatin1Char(' ') + deviceUnit.Name +
           QStringLiteral(", FM:") + Fixed("0.000000", gas.MassFlow_gmin) + QStringLiteral(" g/min") + CRLF;
}

// The fluid of a pump line at the rate the pump command really dispenses; the summary line.
QString PumpComponent(const TDeviceInfo& device, double setpoint, TGasItem& gas) {
    TPumpSpeedDetails speed;
    speed.Init();
    speed.SyringeVolume_µl = device.SyringeSizeµL;
    // The percent of MaxFlow in µl/min, times 1000, is the desired rate in µg/min: setpoint 50
    // with MaxFlow 1000 gives 500 µl/min, so 500000 µg/min.
    speed.DesiredDispense_µgpm = setpoint / 100.0 * device.MaxFlow_µlpm * 1000.0;
    CalcPumpSpeed(speed);
    // The achieved rate, not the desired one, sets the mass flow, so the mixture follows what the
    // pump really dispenses; dividing µg/min by 1e6 gives g/min.
    gas.MassFlow_gmin = speed.AchievedDispense_µgpm / 1000000.0;
    return QStringLiteral("P:") + device.COMPort + QStringLiteral(", G:") + gas.NameShort +
           QStringLiteral(", Flow(vol):") +
           Fixed("####0.######", speed.AchievedDispense_µgpm / 1000.0 / speed.FluidDensity) +
           QStringLiteral(" µl/min") + QStringLiteral(", Flow(mass):") +
           Fixed("####0.######", speed.AchievedDispense_µgpm / 1000000.0) + QStringLiteral(" g/min") +
           QStringLiteral(", Temp(No effect):") + FloatToStr(device.FluidTemperatureC) +
           QStringLiteral("ºC") + CRLF;
}

// One non-empty line; a summary and gas when it describes a flow, else an error assigned.
void EvaluateLine(QStringView line, int n, const TDevicesLocal& devices, QString& report, TGasItem& mixture,
                  QString& errorText) {
    // The items are taken first because the length of the first one sets the port span checked for
    // characters; value(0) is empty when there are no items.
    const QStringList items = RecipeLineItems(line, devices);
    if (!CheckCharacters(line, n, items.value(0).size(), errorText))
        return;
    // Since items are cut at single blanks, two blanks in a row make an empty item that can push
    // the count past 3.
    if (items.size() < 2 || items.size() > 3) {
        errorText = QStringLiteral("Recipe has less than 2 or more than 3 items on line: ") +
                    QString::number(n) + CRLF;
        errorText += QStringLiteral(" => Unable to determine meaning") + CRLF;
        return;
    }
    QStringList fitting;
    const int index = RecipeDeviceIndex(devices, items[0], &fitting);
    if (index < 0) {
        // More than one fitting short name means an ambiguous name; otherwise nothing matched at
        // all.
        errorText = fitting.size() > 1 ? QStringLiteral("The name ") + items[0] +
                                             QStringLiteral(" fits several devices, write one of: ") +
                                             fitting.join(QStringLiteral(", ")) + CRLF
                                       : QStringLiteral("No device on port: ") + items[0] + CRLF;
        return;
    }
    double setpoint = 0;
    try {
        setpoint = FlexStrToFloat(items[1]);
    } catch (const EConvertError&) {
        errorText = QStringLiteral("Cannot convert '") + items[1] + QStringLiteral("' to a number") + CRLF;
        return;
    }
    // Written so that a value that is not a number (nan) is refused too.
    if (!(setpoint >= 0.0 && setpoint <= 100.0)) {
        errorText = QStringLiteral("Invalid setpoint on line ") + QString::number(n) + CRLF;
        return;
    }
    if (items.size() == 3) {
        // Only the first letter is tested, so "Step" or "ramp" pass as well.
        const QString type = items[2].left(1).toUpper();
        if (type != QLatin1String("S") && type != QLatin1String("R")) {
            errorText = QStringLiteral("Invalid segment type on line ") + QString::number(n) +
                        QStringLiteral(" (use S or R)") + CRLF;
            return;
        }
    }

    const TDeviceInfo& device = devices[index];
    TGasItem gas;
    if (!TryGetGas_ID(device.FluidID, gas)) {
        errorText = QStringLiteral("GasID on ") + device.COMPort +
                    QStringLiteral(" matches no known gas, device not configured?") + CRLF;
        return;
    }
    QString summary;
    // A device type not listed here leaves summary empty, and the line is then dropped without an
    // error.
    switch (device.DevType) {
    case dtMFCA:
    case dtMFCB:
    case dtMFCDemo:
        summary = MFCComponent(device, setpoint, gas, errorText);
        break;
    case dtPump:
        summary = PumpComponent(device, setpoint, gas);
        break;
    }
    // errorText is shared across lines, so after an earlier line's error this line is checked but
    // never added.
    if (!errorText.isEmpty() || summary.isEmpty())
        return;
    report += summary;
    // The gas's mass flow is distributed before it joins the mixture, so a gas that is itself a
    // mixture carries its flow into its parts.
    DistributeMassFlow(gas);
    mixture.Components.append(gas);
}

// Adds a report block as lines; the block's final line break ends its last line.
void AddBlock(QStringList& lines, const QString& block) {
    // A block ending in CRLF splits with a trailing empty string: "a\r\nb\r\n" gives ["a","b",""],
    // then ["a","b"]; an empty block adds nothing.
    QStringList blockLines = block.split(CRLF);
    if (!blockLines.isEmpty() && blockLines.last().isEmpty())
        blockLines.removeLast();
    lines += blockLines;
}

// The pure gases side by side, each with its share of the moles.
TGasItem PureComponents(const TGasItem& mixture) {
    TGasItem flat;
    // The clone keeps the mixture's own fields; only the component list is replaced by the
    // elemental gases.
    mixture.Clone(flat);
    flat.Components.clear();
    AppendElementalComponents(mixture, flat);
    PopulateComponentPartialPressures(flat);
    return flat;
}

void AddMixtureReport(const TGasItem& mixture, QStringList& lines) {
    lines << QStringLiteral("Mixture: '") + mixture.NameShort + QLatin1Char('\'') << QString();
    AddBlock(lines, InputsReport(mixture));
    lines << QStringLiteral("  Components:");
    QString elemental;
    AddBlock(lines, ElementalFlowReport(mixture, elemental));

    const TGasItem flat = PureComponents(mixture);
    lines << QStringLiteral("  Partial pressures:");
    AddBlock(lines, PartialPressureReport(flat));

    const TVecArr conditions = RecipeReferenceConditions();
    lines << QStringLiteral("  Volumetric flows, ml/min:");
    AddBlock(lines, VolumetricFlowTable(flat, conditions));
    if (flat.GetHasFluid()) {
        lines << QStringLiteral("  Mixture has fluid:");
        AddBlock(lines, HumidityTable(flat, conditions));
    }
}

// The pure gases with their mole fractions: percent, or ppm for traces below 0.1 %.
void AddMoleFractions(const TGasItem& mixture, double total_gmin, QStringList& lines) {
    const TGasItem flat = PureComponents(mixture);
    lines << QStringLiteral("Mixture (mole fractions):");
    for (const TGasItem& component : flat.Components) {
        // After PopulateComponentPartialPressures the partial pressure serves as the mole
        // fraction: 0.25 is shown as 25 %, while 0.0005 falls below 0.001 and is shown as 500 ppm.
        const double fraction = component.PartialPressure;
        const QString shown = fraction >= 0.001 ? ShownPercent(fraction * 100.0) + QStringLiteral(" %")
                                                : ShownValue(fraction * 1e6) + QStringLiteral(" ppm");
        lines << QStringLiteral("  ") + component.NameShort.leftJustified(12) + shown.rightJustified(12);
    }
    lines << QStringLiteral("  Total flow ") + ShownValue(total_gmin) + QStringLiteral(" g/min");
}

// A named mixture with no components yet, ready to take a recipe's or the devices' gases.
TGasItem EmptyMixture(const QString& Name) {
    TGasItem mixture;
    mixture.Init();
    mixture.NameShort = Name;
    return mixture;
}

} // namespace

// Fitting is cleared first, so the early returns below leave it empty.
int RecipeDeviceIndex(const TDevicesLocal& Devices, const QString& Port, QStringList* Fitting) {
    if (Fitting)
        Fitting->clear();
    const int exact = Devices.DeviceIndexByPort(Port);
    if (exact >= 0)
        return exact;
    // Recipes are typed: "comx" names COMX.
    const QString wanted = PortName(Port);
    // The first case-insensitive match wins, so of two ports that differ only in case the lower
    // row is returned.
    for (int i = 0; i < Devices.Count(); ++i)
        if (PortName(Devices[i].COMPort).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    // The name the device list shows; it must point at one device only.
    int found = -1;
    QStringList fitting;
    // Every match is collected rather than stopping at the first, so that an ambiguous name can be
    // refused and its ports listed.
    for (int i = 0; i < Devices.Count(); ++i) {
        // Compared whole: a short name may hold blanks, which PortName would cut at.
        if (PortShortName(Devices[i].COMPort).compare(Port.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        found = i;
        fitting.append(Devices[i].COMPort);
    }
    if (Fitting)
        *Fitting = fitting;
    return fitting.size() == 1 ? found : -1;
}

QStringList RecipeLineItems(QStringView Line, const TDevicesLocal& Devices) {
    const QString trimmed = TrimBlanks(Line).toString();
    if (trimmed.isEmpty())
        return {};
    // A short name with blanks in it ("FTDI FT232R USB UART A10K") is one item: the longest
    // such name the line starts with.
    QString port;
    for (int i = 0; i < Devices.Count(); ++i) {
        const QString name = PortShortName(Devices[i].COMPort);
        // The longest fitting name wins, and it must be followed by a blank or by the end of the
        // line, so a name such as "X A1" does not claim "X A10 ...".
        if (name.contains(QLatin1Char(' ')) && name.size() > port.size() &&
            trimmed.startsWith(name, Qt::CaseInsensitive) &&
            (trimmed.size() == name.size() || trimmed.at(name.size()) == QLatin1Char(' ')))
            port = trimmed.left(name.size());
    }
    if (port.isEmpty())
        return trimmed.split(QLatin1Char(' '));
    QStringList items{port};
    if (trimmed.size() > port.size())
        items += trimmed.mid(port.size() + 1).split(QLatin1Char(' '));
    return items;
}

bool ParseRecipe(const QString& Recipe, const TDevicesLocal& Devices, QString& Report, TGasItem& Mixture,
                 QString& ErrorText) {
    // Empty lines are skipped but still counted, so the line numbers in errors match the text.
    const QList<QStringView> lines = SegmentLines(Recipe);
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        try {
            EvaluateLine(lines[i], i + 1, Devices, Report, Mixture, ErrorText);
        } catch (const EGasError& error) {
            // A gas whose molar mass cannot be had: the line cannot be evaluated.
            ErrorText = error.Message() + CRLF;
        }
    }
    return ErrorText.isEmpty();
}

TVecArr RecipeReferenceConditions() {
    // Each pair is a temperature and a pressure; 1.01325 and 2.0265 are one and two standard
    // atmospheres in bar.
    return {{0, 1.01325}, {21, 1.01325}, {25, 1.01325}, {25, 2.0265}, {150, 1.01325}};
}

TRecipeEvaluation EvaluateRecipe(const QString& Recipe, const QString& MixtureName,
                                 const TDevicesLocal& Devices) {
    TRecipeEvaluation result;
    // The capture lives for the whole evaluation, so a ShowMessage below ends up in
    // result.Messages instead of being shown.
    TOperatorMessageCapture messages;
    TGasItem mixture = EmptyMixture(MixtureName);
    QString report;
    QString errorText;
    QStringList lines;
    // On failure only the errors are reported and Valid stays false.
    if (!ParseRecipe(Recipe, Devices, report, mixture, errorText)) {
        AddBlock(lines, errorText);
    } else {
        result.Valid = true;
        try {
            AddMixtureReport(mixture, lines);
        } catch (const EGasError& error) {
            // Ends the report where the value was needed; what was built so far stays.
            ShowMessage(error.Message());
        }
    }
    result.Text = lines.join(QLatin1Char('\n'));
    result.Messages = messages.Messages();
    return result;
}

TRecipeEvaluation EvaluateShares(const QList<TDeviceShare>& Shares, const QString& MixtureName,
                                 const TDevicesLocal& Devices) {
    TRecipeEvaluation result;
    TOperatorMessageCapture messages;
    TGasItem mixture = EmptyMixture(MixtureName);
    QStringList lines{QStringLiteral("Devices:")};
    // Only shares that made it into the mixture add to the total.
    double total_gmin = 0;
    for (const TDeviceShare& share : Shares) {
        // Ports that are not in the device table are skipped without a line.
        const int index = Devices.DeviceIndexByPort(share.Port);
        if (index < 0)
            continue;
        const TDeviceInfo& device = Devices[index];
        const QString name = QStringLiteral("  ") + PortShortName(device.COMPort) + QStringLiteral(": ");
        TGasItem gas;
        if (!TryGetGas_ID(device.FluidID, gas)) {
            lines << name + QStringLiteral("no gas chosen (configure the device), not in the mixture");
            continue;
        }
        QString errorText;
        try {
            // The summary text is not needed here; the call is made for the mass flow it sets on
            // gas.
            if (IsMFC(device.DevType))
                MFCComponent(device, share.Setpoint_pct, gas, errorText);
            else if (device.DevType == dtPump)
                PumpComponent(device, share.Setpoint_pct, gas);
        } catch (const EGasError& error) {
            errorText = error.Message();
        }
        if (!errorText.isEmpty()) {
            lines << name + gas.NameShort + QStringLiteral(", not in the mixture: ") + errorText.trimmed();
            continue;
        }
        lines << name + gas.NameShort + QStringLiteral(", ") + share.FlowText + QStringLiteral(" (") +
                     ShownValue(gas.MassFlow_gmin) + QStringLiteral(" g/min)");
        total_gmin += gas.MassFlow_gmin;
        DistributeMassFlow(gas);
        mixture.Components.append(gas);
    }
    lines << QString();
    // A share report is always valid; devices without a gas or with errors are listed instead of
    // failing it.
    result.Valid = true;
    // Written as a negation, so a total that is not a number also counts as no flow.
    if (!(total_gmin > 0)) {
        lines << QStringLiteral("No flow at this moment: there is no mixture to show.");
    } else {
        try {
            AddMoleFractions(mixture, total_gmin, lines);
            lines << QString();
            AddMixtureReport(mixture, lines);
        } catch (const EGasError& error) {
            lines << error.Message();
        }
    }
    // What would have been a message belongs in the report here.
    lines += messages.Messages();
    result.Text = lines.join(QLatin1Char('\n'));
    return result;
}

double RecipeSegmentTime_min(double Time, double TimeUnitFactor) {
    // With the default rounding mode, 2.5 becomes 2 and 3.5 becomes 4; 1.5 hours at 60 minutes per
    // unit gives 90.
    return std::nearbyint(Time * TimeUnitFactor); // halves to even
}
