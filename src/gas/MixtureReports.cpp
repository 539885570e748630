/*
 * Builds fixed-width text reports from a mixture's components: a description tree, flow listings,
 * a ppm list, and per-condition tables of volume and humidity. Every line ends with
 * kReportLineEnd, which is CR LF, and LeftAligned/RightAligned cut texts that are too long so the
 * columns stay put. DescribeGasTree and ElementalFlowReport recurse, append to the caller's
 * accumulator and return it, while the other functions start a fresh text.
 */
#include "base/NumberFormat.h"
#include "gas/MixtureCalc.h"

namespace {

const QString kReportLineEnd = QStringLiteral("\r\n");

// Padded with blanks on the right and cut to exactly width characters.
QString LeftAligned(const QString& text, int width) {
    // The third argument turns truncation on. For example, "nC4H10" at width 10 gets four trailing
    // blanks.
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// Padded with blanks on the left; of a longer text only the last width characters stay.
QString RightAligned(const QString& text, int width) {
    // Unlike LeftAligned, this keeps the end of the text: "12345" at width 3 becomes "345".
    return text.size() > width ? text.right(width) : text.rightJustified(width, QLatin1Char(' '));
}

QString Plain(double value) {
    return FloatToStr(value);
}
QString Pattern(const char* pattern, double value) {
    return FormatFloat(QLatin1String(pattern), value);
}

// Four blanks, the name in 10 columns, four blanks, then the flow with its unit.
QString FlowLine(const TGasItem& gas) {
    return QStringLiteral("    ") + LeftAligned(gas.NameShort, 10) + QStringLiteral("    ") +
           Pattern("##0.000 000", gas.MassFlow_gmin) + QStringLiteral(" g/min") + kReportLineEnd;
}

} // namespace

// An elemental item ends the recursion. A mixture writes its own line and then descends into each
// component. Indentation marks the kind of item, not its depth, and mixtures show "?" for the
// molar mass.
QString DescribeGasTree(const TGasItem& Item, QString& Acc) {
    const QString common = QStringLiteral(", PP:") + Plain(Item.PartialPressure);
    const QString mass = QStringLiteral(", Mass,g:") + Pattern("0.000000", Item.MassFlow_gmin);
    const QString count = QStringLiteral(", Components:") + QString::number(Item.Components.size());
    switch (Item.GasType()) {
    case tElemental:
        Acc += QStringLiteral("    Elemental gas, Name:") + Item.NameShort + common +
               QStringLiteral(", MM:") + Plain(Item.MolarMass()) + mass + QStringLiteral(", PM:") +
               Pattern("0.000000", Item.MassFraction) + kReportLineEnd;
        return Acc;
    case tMixture:
        Acc += QStringLiteral("  Normalized Mix, Name:") + Item.NameShort + common +
               QStringLiteral(", MM:?") + mass + count + kReportLineEnd;
        break;
    case tDesignTimeMix:
        Acc += QStringLiteral("Designtime Mix: ") + Item.NameShort + common + QStringLiteral(", MM:?") +
               mass + count + kReportLineEnd;
        break;
    }
    for (const TGasItem& component : Item.Components)
        DescribeGasTree(component, Acc);
    return Acc;
}

QString InputsReport(const TGasItem& Mixture) {
    QString text = QStringLiteral("  Inputs:") + kReportLineEnd;
    for (const TGasItem& component : Mixture.Components)
        text += FlowLine(component);
    return text;
}

// Only leaves are written, each with the flow stored on that leaf; parent fractions are not
// applied.
QString ElementalFlowReport(const TGasItem& Item, QString& Acc) {
    if (Item.Components.isEmpty()) {
        Acc += FlowLine(Item);
        return Acc;
    }
    for (const TGasItem& component : Item.Components)
        ElementalFlowReport(component, Acc);
    return Acc;
}

QString PartialPressureReport(const TGasItem& Mixture) {
    QString text;
    for (const TGasItem& component : Mixture.Components) {
        const double ppm = component.PartialPressure * 1000000.0;
        text += QStringLiteral("    ") + LeftAligned(component.NameShort, 12);
        // Traces of a ppm or less keep their decimals; larger fractions are whole ppm.
        if (ppm > 1.0)
            text +=
                QStringLiteral("    ") + RightAligned(Pattern("# ### ###", ppm) + QStringLiteral(" ppm"), 13);
        else
            text += QStringLiteral("     ") +
                    RightAligned(Pattern("0.0## ###", ppm) + QStringLiteral(" ppm"), 12);
        text += kReportLineEnd;
    }
    return text;
}

QString VolumetricFlowTable(const TGasItem& Mixture, const TVecArr& Conditions) {
    // The header is 16 characters, matching the 5+2+7+2 columns of each row's temperature and
    // pressure.
    QString text = QStringLiteral("   ºC     BarA  ");
    for (const TGasItem& component : Mixture.Components)
        text += RightAligned(component.NameShort, 9) + QLatin1Char(' ');
    text += QStringLiteral("      Tot") + kReportLineEnd;

    for (const TDoubleVec& condition : Conditions) {
        text += RightAligned(Plain(condition.TempC), 5) + QStringLiteral("  ") +
                RightAligned(Plain(condition.PresBarA), 7) + QStringLiteral("  ");
        double total = 0.0;
        for (const TGasItem& component : Mixture.Components) {
            const double molarMass = component.MolarMass();
            // A component without a molar mass shows "Err" and adds nothing to the total.
            if (molarMass > 0.0) {
                const double volume = VolumeFromMoles_ml(condition.PresBarA, condition.TempC,
                                                         component.MassFlow_gmin / molarMass);
                total += volume;
                text += RightAligned(Pattern("0.0", volume), 9) + QLatin1Char(' ');
            } else {
                text += RightAligned(QStringLiteral("Err"), 9) + QLatin1Char(' ');
            }
        }
        text += RightAligned(Pattern("0.0", total), 9) + kReportLineEnd;
    }
    return text;
}

QString HumidityTable(const TGasItem& Mixture, const TVecArr& Conditions) {
    const double fluid = Mixture.FluidPartialPressure;
    QString text = QStringLiteral("    ºC      BarA  Max ppm/100%RH  Current ppm     RH %") + kReportLineEnd;
    for (const TDoubleVec& condition : Conditions) {
        // Rows with zero pressure are skipped because the next line would divide by it.
        if (condition.PresBarA == 0.0)
            continue;
        // hPa/1000 gives bar, and dividing by the absolute pressure gives the saturation mole
        // fraction. For example, at 20 °C and 1 bar: 23.4 hPa gives 0.0234, and a fluid fraction
        // of 0.01 gives RH ≈ 42.7 %.
        const double saturation = (VapourPressure_hPa(condition.TempC) / 1000.0) / condition.PresBarA;
        const double rh = fluid / saturation * 100.0;
        text += QStringLiteral("  ") + RightAligned(Plain(condition.TempC), 4) + QStringLiteral("  ") +
                RightAligned(Plain(condition.PresBarA), 8) + QStringLiteral("  ") +
                RightAligned(Pattern("# ### ###", saturation * 1000000.0), 14) + QStringLiteral("  ") +
                RightAligned(Pattern("# ### ###", fluid * 1000000.0), 11) + QStringLiteral("  ") +
                RightAligned(Pattern("0.000", rh), 7) + QStringLiteral("  ") + kReportLineEnd;
    }
    return text;
}
