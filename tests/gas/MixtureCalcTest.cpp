/*
 * Checks the gas-mixture calculations through their observable results: vapour pressure and
 * ideal-gas volume, splitting a mixture's mass flow over its components, deriving partial
 * pressures and mass fractions from component flows, flattening nested mixtures, and the text
 * reports built from these. The helpers at the top build gases from the gas table by id and set
 * only the fields a test depends on. Several report tests take their input from DistributeMassFlow
 * or PopulateComponentPartialPressures, so a failure there can also show up in the reports.
 * Operator messages are captured so the tests can check which complaints a call raises and in what
 * order.
 */
#include "gas/MixtureCalc.h"

#include "DotSeparator.h"
#include "base/OperatorMessage.h"
#include "gas/GasTable.h"

#include <gtest/gtest.h>

namespace {

// Copies the table entry for the id and sets only its total mass flow, leaving the components as
// they are.
TGasItem Flowing(int id, double massFlow_gmin) {
    TGasItem gas = GetGas_ID(id);
    gas.MassFlow_gmin = massFlow_gmin;
    return gas;
}

// A mixture holding only the given components; its own flow, partial pressure and mass fraction
// stay at their defaults, so the test sees what the function under test fills in.
TGasItem Mix(const QList<TGasItem>& components) {
    TGasItem mix;
    mix.NameShort = QStringLiteral("Mix");
    mix.Components = components;
    return mix;
}

// A gas whose molar mass stays at its default, used to push the calculations down their error
// paths.
TGasItem NoMolarMass(const char* name, double partialPressure = 1.0) {
    TGasItem gas;
    gas.NameShort = QString::fromLatin1(name);
    gas.PartialPressure = partialPressure;
    return gas;
}

// Air at 1 g/min, split over oxygen and nitrogen.
TGasItem AirAtOneGramPerMinute() {
    TGasItem air = GetGas_ID(0);
    air.MassFlow_gmin = 1;
    // The tests rely on the split being done here; without it every component keeps the flow it
    // has in the table.
    DistributeMassFlow(air);
    return air;
}

// 1 g/min of nitrogen carrying 0.01 g/min of water.
TGasItem HumidNitrogen() {
    TGasItem mix = Mix({Flowing(8, 1), Flowing(1001, 0.01)});
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(PopulateComponentPartialPressures(mix));
    return mix;
}

// Mole fraction times molar mass over the mixture's molar mass, 0.21·31.998 + 0.79·28.014 =
// 28.85064, which gives about 0.232909 and is the O2 figure the reports print.
constexpr double O2MassFraction = 0.21 * 31.998 / 28.85064;

TEST(MixturePhysics, VapourPressureOfWaterAndIce) {
    const struct {
        double tempC, hPa;
    } cases[] = {{-20, 1.03226}, {0, 6.11291}, {20, 23.3932}, {25, 31.6995}, {100, 1014.17}, {150, 4751.72}};
    // Compares the ratio against 1 so that one relative tolerance of 5e-5 covers values from about
    // 1 hPa up to nearly 5000 hPa, including the two cases below freezing.
    for (const auto& c : cases)
        EXPECT_NEAR(VapourPressure_hPa(c.tempC) / c.hPa, 1.0, 5e-5) << c.tempC;
}

TEST(MixturePhysics, VolumeFromMoles) {
    // One mole at 1.01325 bar and 0 °C gives the molar volume, 22413.97 ml.
    EXPECT_NEAR(VolumeFromMoles_ml(1.01325, 0, 1), 22413.9695, 1e-4);
    EXPECT_NEAR(VolumeFromMoles_ml(2, 25, 0.5), 0.5 * 0.0831446261815324 * 298.15 / 2 * 1000, 1e-9);
    // A pressure of zero or less returns -1 instead of dividing by it.
    EXPECT_EQ(VolumeFromMoles_ml(0, 25, 1), -1);
    EXPECT_EQ(VolumeFromMoles_ml(-1, 25, 1), -1);
}

TEST(DistributeMassFlow, SplitsByMassFraction) {
    const TGasItem air = AirAtOneGramPerMinute();
    EXPECT_NEAR(air.Components[0].MassFlow_gmin, O2MassFraction, 1e-12);
    EXPECT_NEAR(air.Components[0].MassFraction, O2MassFraction, 1e-12);
    EXPECT_NEAR(air.Components[1].MassFlow_gmin, 0.79 * 28.014 / 28.85064, 1e-12);

    // With a total flow of zero, every component is set to zero rather than left at its earlier
    // share.
    TGasItem stopped = air;
    stopped.MassFlow_gmin = 0;
    DistributeMassFlow(stopped);
    for (const TGasItem& c : stopped.Components)
        EXPECT_EQ(c.MassFlow_gmin, 0);

    // A gas with no components counts as its own only component, so its partial pressure and mass
    // fraction are forced to 1.
    TGasItem pure = Flowing(1, 2);
    pure.PartialPressure = 0.3;
    DistributeMassFlow(pure);
    EXPECT_EQ(pure.PartialPressure, 1.0);
    EXPECT_EQ(pure.MassFraction, 1.0);
}

TEST(DistributeMassFlow, ComplainsAboutEmptyComponentsAndGoesOn) {
    TOperatorMessageCapture messages;
    TGasItem krypton = GetGas_ID(17);
    krypton.PartialPressure = 0;
    // The first component has a molar mass, X has none, and the krypton copy has no partial
    // pressure. The expected messages come in that component order, and only the first component
    // weighs anything, so it takes the whole 3 g/min.
    TGasItem mix = Mix({GetGas_ID(1), NoMolarMass("X", 0.5), krypton});
    mix.MassFlow_gmin = 3;
    DistributeMassFlow(mix);
    EXPECT_EQ(messages.Messages(),
              QStringList({"Component with no molar mass", "Component with no partial pressure mass"}));
    EXPECT_EQ(mix.Components[0].MassFlow_gmin, 3);
    EXPECT_EQ(mix.Components[1].MassFlow_gmin, 0);

    // Nothing to weigh by: the flows stay as they were.
    TGasItem weightless = Mix({NoMolarMass("X"), NoMolarMass("Y")});
    weightless.MassFlow_gmin = 1;
    weightless.Components[0].MassFlow_gmin = 0.7;
    DistributeMassFlow(weightless);
    EXPECT_EQ(weightless.Components[0].MassFlow_gmin, 0.7);
}

TEST(PopulateComponentPartialPressures, MoleAndMassFractionsFromFlows) {
    // Equal mass flows of the two gases. The partial pressures therefore differ by the inverse
    // ratio of their molar masses, while the mass fractions are exactly 0.5 and the mixture's flow
    // becomes their sum.
    TGasItem mix = Mix({Flowing(11, 1), Flowing(8, 1)});
    ASSERT_TRUE(PopulateComponentPartialPressures(mix));
    EXPECT_NEAR(mix.Components[0].PartialPressure, 0.466807, 1e-6);
    EXPECT_NEAR(mix.Components[1].PartialPressure, 0.533193, 1e-6);
    EXPECT_EQ(mix.Components[0].MassFraction, 0.5);
    EXPECT_EQ(mix.MassFlow_gmin, 2);
    EXPECT_EQ(mix.GasType(), tMixture);
    EXPECT_EQ(mix.FluidPartialPressure, 0);

    // Entries are not merged, and a stopped flow still takes part.
    TGasItem repeated = Mix({Flowing(8, 1), Flowing(8, 1), Flowing(11, 0)});
    ASSERT_TRUE(PopulateComponentPartialPressures(repeated));
    EXPECT_EQ(repeated.Components.size(), 3);
    EXPECT_EQ(repeated.Components[0].PartialPressure, 0.5);
    EXPECT_EQ(repeated.Components[2].PartialPressure, 0);

    const TGasItem humid = HumidNitrogen();
    // 0.01 g/min of water against 1 g/min of nitrogen makes the water about 1.53 % of the moles,
    // and that share is kept as the fluid partial pressure.
    EXPECT_NEAR(humid.FluidPartialPressure, 0.0153124, 1e-7);
    EXPECT_TRUE(humid.GetHasFluid());
}

TEST(PopulateComponentPartialPressures, RefusesWithoutTouchingTheMixture) {
    const struct {
        const char* name;
        TGasItem mix;
        const char* message;
    } cases[] = {
        {"no flow", Mix({Flowing(8, 0), Flowing(11, 0)}), "PopulateComponentPartialPressures: Total moles 0"},
        {"no molar mass", Mix({Flowing(8, 1), NoMolarMass("X", 0.3)}),
         "PopulateComponentPartialPressures: Component molar mass 0"},
    };
    // Each case is taken by value, so the presets and the call below change a copy and never the
    // next case.
    for (auto c : cases) {
        TOperatorMessageCapture messages;
        // A value planted beforehand so the test can show that a refused call writes nothing into
        // the components.
        c.mix.Components[0].PartialPressure = 0.3;
        EXPECT_FALSE(PopulateComponentPartialPressures(c.mix)) << c.name;
        EXPECT_EQ(messages.Messages(), QStringList{c.message});
        EXPECT_EQ(c.mix.Components[0].PartialPressure, 0.3) << c.name;
        EXPECT_EQ(c.mix.Components[0].MassFraction, 0) << c.name;
        EXPECT_EQ(c.mix.MassFlow_gmin, 0) << c.name;
        // Still not flat: a fluid question is refused.
        EXPECT_FALSE(c.mix.GetHasFluid());
        EXPECT_EQ(messages.Messages().last(), "GasHasFluid on nonflat mixture");
    }
}

// Starts from a target that already holds one pure gas, to show that appended gases go after the
// existing ones.
TEST(AppendElementalComponents, TakesPureGasesOneLevelDown) {
    TGasItem target = Mix({GetGas_ID(7)});
    AppendElementalComponents(GetGas_ID(301), target);
    // Gas 301 contributes its own pure Ar (0.5) and the pure Ar (0.25) of its direct sub-mixture,
    // but nothing from deeper levels. The partial pressures are copied as they stand, without
    // being scaled by the sub-mixture's share.
    ASSERT_EQ(target.Components.size(), 3);
    EXPECT_EQ(target.Components[0].NameShort, "He");
    EXPECT_EQ(target.Components[1].NameShort, "Ar");
    EXPECT_EQ(target.Components[1].PartialPressure, 0.5);
    EXPECT_EQ(target.Components[2].NameShort, "Ar");
    EXPECT_EQ(target.Components[2].PartialPressure, 0.25);

    TGasItem self = GetGas_ID(0);
    // Appending air to itself doubles its two components to four; the call stops instead of
    // walking the list while it grows.
    AppendElementalComponents(self, self);
    EXPECT_EQ(self.Components.size(), 4);
}

class MixtureReports : public DotSeparatorTest {};

TEST_F(MixtureReports, DescribeGasTreeOfFlatAndNestedMixtures) {
    QString acc = QStringLiteral("start\r\n");
    // The tree is appended to the accumulator passed in, and the same text is returned.
    const QString result = DescribeGasTree(AirAtOneGramPerMinute(), acc);
    EXPECT_EQ(result, acc);
    EXPECT_EQ(acc.toStdString(),
              "start\r\n"
              "  Normalized Mix, Name:Air, PP:1, MM:?, Mass,g:1.000000, Components:2\r\n"
              "    Elemental gas, Name:O2, PP:0.21, MM:31.998, Mass,g:0.232909, PM:0.232909\r\n"
              "    Elemental gas, Name:N2, PP:0.79, MM:28.014, Mass,g:0.767091, PM:0.767091\r\n");

    QString nested;
    DescribeGasTree(GetGas_ID(301), nested);
    EXPECT_EQ(nested.toStdString(),
              "Designtime Mix: XTMC_DesignTime, PP:1, MM:?, Mass,g:0.000000, Components:2\r\n"
              "    Elemental gas, Name:Ar, PP:0.5, MM:39.95, Mass,g:0.000000, PM:0.000000\r\n"
              "Designtime Mix: Undefined, PP:0.5, MM:?, Mass,g:0.000000, Components:2\r\n"
              "    Elemental gas, Name:Ar, PP:0.25, MM:39.95, Mass,g:0.000000, PM:0.000000\r\n"
              "Designtime Mix: Undefined, PP:0.75, MM:?, Mass,g:0.000000, Components:2\r\n"
              "    Elemental gas, Name:Ar, PP:0.1, MM:39.95, Mass,g:0.000000, PM:0.000000\r\n"
              "    Elemental gas, Name:He, PP:0.9, MM:4.0026, Mass,g:0.000000, PM:0.000000\r\n");
}

TEST_F(MixtureReports, FlowReports) {
    // Mass flows are printed with six decimals, grouped in threes with a space.
    EXPECT_EQ(InputsReport(AirAtOneGramPerMinute()).toStdString(), "  Inputs:\r\n"
                                                                   "    O2            0.232 909 g/min\r\n"
                                                                   "    N2            0.767 091 g/min\r\n");

    // Every pure gas of the tree, at any depth; long names are cut to their field.
    TGasItem nested = GetGas_ID(301);
    nested.Components[0].MassFlow_gmin = 1.5;
    nested.Components[1].Components[0].MassFlow_gmin = 0.25;
    // 123.4567891 shows the rounding to six decimals, and 0.0000004 rounds down to zeros.
    nested.Components[1].Components[1].Components[0].MassFlow_gmin = 123.4567891;
    nested.Components[1].Components[1].Components[1].MassFlow_gmin = 0.0000004;
    nested.Components[1].Components[1].Components[1].NameShort = QStringLiteral("HeliumIsotope");
    QString acc;
    EXPECT_EQ(ElementalFlowReport(nested, acc).toStdString(), "    Ar            1.500 000 g/min\r\n"
                                                              "    Ar            0.250 000 g/min\r\n"
                                                              "    Ar            123.456 789 g/min\r\n"
                                                              "    HeliumIsot    0.000 000 g/min\r\n");
}

TEST_F(MixtureReports, PartialPressureReportSwitchesToDecimalsAtOnePpm) {
    const struct {
        const char* name;
        double fraction;
    } parts[] = {{"O2", 0.21}, {"Kr", 0.5e-6}, {"Xe", 1e-6}, {"Ne", 1.5e-6}, {"XTMC_DesignTime", 1.23e-11}};
    TGasItem mix;
    for (const auto& p : parts)
        mix.Components.append(NoMolarMass(p.name, p.fraction));
    EXPECT_EQ(PartialPressureReport(mix).toStdString(), "    O2                210 000 ppm\r\n"
                                                        "    Kr                    0.5 ppm\r\n"
                                                        "    Xe                    1.0 ppm\r\n"
                                                        "    Ne                      2 ppm\r\n"
                                                        "    XTMC_DesignT     .000 012 ppm\r\n");
}

TEST_F(MixtureReports, VolumetricFlowTable) {
    TGasItem mix = AirAtOneGramPerMinute();
    // A component without molar mass cannot be turned into a volume: it prints Err and adds
    // nothing to the total.
    TGasItem unknown = NoMolarMass("X");
    unknown.MassFlow_gmin = 1;
    mix.Components.append(unknown);
    // At 0 °C and 1.01325 bar, O2 at 0.232909 g/min is 0.232909/31.998 = 0.007279 mol/min, or
    // 163.1 ml/min. At 0 bar every valid cell is -1.0 and the total adds them up to -2.0.
    const TVecArr conditions = {{0, 1.01325}, {25, 1}, {20, 0}};
    EXPECT_EQ(VolumetricFlowTable(mix, conditions).toStdString(),
              "   ºC     BarA         O2        N2         X       Tot\r\n"
              "    0  1.01325      163.1     613.7       Err     776.9\r\n"
              "   25        1      180.4     678.8       Err     859.2\r\n"
              "   20        0       -1.0      -1.0       Err      -2.0\r\n");
}

TEST_F(MixtureReports, HumidityTable) {
    // Max ppm is the vapour pressure over the total pressure, for example 31.6995 hPa / 1013.25
    // hPa = 31 285 ppm, and RH is 15 312 / 31 285 = 48.945 %. The 0 bar condition yields no row,
    // and RH above 100 % is printed as computed.
    const TVecArr conditions = {{25, 1.01325}, {0, 1}, {20, 0}, {80, 1.5}};
    EXPECT_EQ(HumidityTable(HumidNitrogen(), conditions).toStdString(),
              "    ºC      BarA  Max ppm/100%RH  Current ppm     RH %\r\n"
              "    25   1.01325          31 285       15 312   48.945  \r\n"
              "     0         1           6 113       15 312  250.492  \r\n"
              "    80       1.5         316 100       15 312    4.844  \r\n");
}

TEST(MixtureReportsLocale, NumbersUseTheOperatorsSeparator) {
    SetDecimalSeparator(QLatin1Char(','));
    const QString table = HumidityTable(HumidNitrogen(), {{25, 1.01325}});
    // Restored before the comparison so that a failed expectation cannot leave the comma set for
    // later tests; only the decimal point changes, while thousands stay grouped with a space.
    SetDecimalSeparator(QChar());
    EXPECT_EQ(table.split("\r\n").at(1).toStdString(),
              "    25   1,01325          31 285       15 312   48,945  ");
}

} // namespace
