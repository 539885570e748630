/*
 * Pins the unit arithmetic of gas flow records: the time-base and temperature helpers, the preset
 * records, conversion between mass and volumetric flows, and the validity check. Each test builds
 * records with MassUnit or VolumeUnit, sets a value, and compares ConvertGasFlow's result, error
 * text or step-by-step report with numbers worked out by hand from the ideal gas law. Report and
 * validity texts are compared with a point as the decimal separator, so those fixtures derive from
 * DotSeparatorTest. InitializeGasFlowUnits is called before the presets are read, and the validity
 * cases all start from the ml preset.
 */
#include "DotSeparator.h"
#include "gas/GasFlowDetails.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Molar mass in g/mol that VolumeUnit gives every volumetric record and MassUnit uses by default.
// It equals the ml preset's air value, so 1 g of it is 1 / 28.9647 = 0.0345248 mol.
constexpr double Air = 28.9647;
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Mass flow record in grams. Pressure, volume unit and temperature scale stay at their defaults.
TGasFlowDetails MassUnit(TGasFlowTimeUnit time = gfMinute, double molarMass = Air) {
    TGasFlowDetails u;
    u.Name = QStringLiteral("g");
    u.GasFlowType = gfuGrams;
    u.GasFlowTimeUnit = time;
    u.GasMolarMass = molarMass;
    return u;
}

// Volumetric record at the given reference temperature and absolute pressure. The scale defaults
// to Celsius, the time base to minutes, and the molar mass is always Air.
TGasFlowDetails VolumeUnit(TGasFlowVolumeUnit volume, double temperature, double pressure_BarA,
                           TTemperatureUnit scale = tuC, TGasFlowTimeUnit time = gfMinute) {
    TGasFlowDetails u;
    u.Name = QStringLiteral("vol");
    u.GasFlowType = gfuVolumetric;
    u.GasFlowVolumeUnit = volume;
    u.GasFlowTimeUnit = time;
    u.Temperature = temperature;
    u.TemperatureUnit = scale;
    u.Pressure_BarA = pressure_BarA;
    u.GasMolarMass = Air;
    return u;
}

TEST(GasFlowUnits, TimeBaseTemperatureAndIdealGasHelpers) {
    // The value's time base comes first and the wanted one second: 60 per hour is 1 per minute, 1
    // per minute is 60 per hour, and 86400 per day is 1 per second.
    EXPECT_DOUBLE_EQ(ConvertFlowTimeBase(gftHour, gfMinute, 60), 1);
    EXPECT_DOUBLE_EQ(ConvertFlowTimeBase(gfMinute, gftHour, 1), 60);
    EXPECT_DOUBLE_EQ(ConvertFlowTimeBase(gftDay, gftSecond, 86400), 1);
    // An undefined time base on either side yields 0 rather than an error.
    EXPECT_EQ(ConvertFlowTimeBase(gftUndefined, gfMinute, 5), 0);
    EXPECT_EQ(ConvertFlowTimeBase(gfMinute, gftUndefined, 5), 0);

    const struct {
        TTemperatureConversion direction;
        double in, out;
    } temperatures[] = {
        {tcCToF, 100, 212},   {tcCToK, 0, 273.15},  {tcFToC, 212, 100},
        {tcFToK, 32, 273.15}, {tcKToC, 0, -273.15}, {tcKToF, 273.15, 32},
    };
    for (const auto& c : temperatures)
        EXPECT_NEAR(ConvertTemperature(c.direction, c.in), c.out, 1e-12) << c.direction;

    // One mole at 273.15 K and 1.01325 bar fills 22.414 L. This fixes the gas constant behind the
    // other expected values, about 0.0831446 L·bar/(mol·K).
    EXPECT_NEAR(LitresFromMoles(1, 273.15, 1.01325), 22.4139695, 1e-7);
    // Round trip: the litres of one mole at 300 K and 2 bar, passed together with 32, must give
    // back 32 g.
    EXPECT_NEAR(GramsFromLitres(32, 300, 2, LitresFromMoles(1, 300, 2)), 32, 1e-12);

    // Indexed by the enum value, so the loop relies on gftSecond being 0 and gftUndefined 4, in
    // this order.
    const QString names[] = {"second", "minute", "hour", "day", "undefined"};
    for (int i = gftSecond; i <= gftUndefined; ++i)
        EXPECT_EQ(GasFlowTimeUnitName(TGasFlowTimeUnit(i)), names[i]);
}

TEST(GasFlowUnits, PresetsHoldTheirUnits) {
    // The presets are read only after this call.
    InitializeGasFlowUnits();
    const TGasFlowDetails& g = DefaultFlowUnitGrams();
    EXPECT_EQ(g.Name, "g/min");
    EXPECT_EQ(g.GasFlowType, gfuGrams);
    EXPECT_EQ(g.GasFlowVolumeUnit, gfvuUndefined);
    EXPECT_EQ(g.GasFlowTimeUnit, gfMinute);
    EXPECT_EQ(g.TemperatureUnit, tuC);
    EXPECT_EQ(g.Temperature, 0);
    // The grams preset carries a molar mass of 1 and no gas name, unlike the ml preset's air.
    EXPECT_EQ(g.GasMolarMass, 1.0);
    EXPECT_TRUE(g.GasName.isEmpty());

    const TGasFlowDetails& ml = DefaultFlowUnitMl();
    EXPECT_EQ(ml.Name, "ml/min");
    EXPECT_EQ(ml.GasFlowType, gfuVolumetric);
    EXPECT_EQ(ml.GasFlowVolumeUnit, gfvuMLN);
    EXPECT_EQ(ml.Temperature, 25);
    EXPECT_EQ(ml.Pressure_BarA, 1.01325);
    EXPECT_EQ(ml.GasName, "Air (Default)");
    EXPECT_EQ(ml.GasMolarMass, 28.9647);

    // Despite its µl name, the pump preset stores gfvuMLN, and its reference temperature is 20 °C
    // instead of 25.
    const TGasFlowDetails& pump = DefaultFlowUnitPump();
    EXPECT_EQ(pump.Name, "µl/min");
    EXPECT_EQ(pump.GasFlowVolumeUnit, gfvuMLN);
    EXPECT_EQ(pump.Temperature, 20);
    EXPECT_EQ(pump.Pressure_BarA, 1.01325);

    for (const TGasFlowDetails* p : {&g, &ml, &pump})
        EXPECT_EQ(p->pGasFlowMax, 0);
    // One process-wide object each: a change is seen by every later reader.
    EXPECT_EQ(&DefaultFlowUnitMl(), &ml);
}

TEST(GasFlowUnits, GasFlowMaxInTheRecordsOwnUnit) {
    const struct {
        const char* name;
        TGasFlowDetails unit;
        double expected;
    } cases[] = {
        {"at standard conditions", VolumeUnit(gfvuMLN, 25, 1.01325), 50},
        {"0 °C and 1 bar", VolumeUnit(gfvuL, 0, 1), 46.4144286},
        {"temperature read as Celsius", VolumeUnit(gfvuMLN, 0, 1, tuK), 46.4144286},
        {"grams of air", MassUnit(), 0.0591952219},
        {"no pressure", VolumeUnit(gfvuMLN, 25, 0), 0},
        {"undefined type", TGasFlowDetails(), 0},
    };
    for (auto c : cases) {
        c.unit.SetGasFlowMax(50);
        EXPECT_NEAR(c.unit.GasFlowMax(), c.expected, 1e-7) << c.name;
    }
}

// Expected volumes use 24.4654 L/mol at 25 °C and 1.01325 bar, so 1 g of air (0.0345248 mol) is
// 844.66 mL. At 0 °C the factor 273.15/298.15 gives 773.84, doubling the pressure halves the value
// to 422.33, and a per-second target divides by 60 to give 14.08. A target given in kelvin with 25
// is expected to convert as 25 °C, while 77 °F and 298.15 K sources both equal 25 °C.
TEST(ConvertGasFlow, ConvertsBetweenMassAndVolumeUnits) {
    const struct {
        const char* name;
        TGasFlowDetails from;
        double value;
        TGasFlowDetails to;
        double expected;
    } cases[] = {
        {"g/min to g/min", MassUnit(), 2.5, MassUnit(), 2.5},
        {"g/min to g/h", MassUnit(), 1, MassUnit(gftHour), 60},
        {"g/h to g/min", MassUnit(gftHour), 60, MassUnit(), 1},
        {"g to mL at 25 °C", MassUnit(), 1, VolumeUnit(gfvuMLN, 25, 1.01325), 844.6627687},
        {"g to mL at 0 °C", MassUnit(), 1, VolumeUnit(gfvuML, 0, 1.01325), 773.8374485},
        {"g to mL at 20 °C", MassUnit(), 1, VolumeUnit(gfvuCC, 20, 1.01325), 830.4977047},
        {"g to mL at 2.0265 bar", MassUnit(), 1, VolumeUnit(gfvuSCC, 25, 2.0265), 422.3313844},
        {"g to L", MassUnit(), 1, VolumeUnit(gfvuL, 25, 1.01325), 0.8446627687},
        {"g to µL", MassUnit(), 1, VolumeUnit(gfvuµL, 25, 1.01325), 844662.7687},
        {"g/min to mL/s", MassUnit(), 1, VolumeUnit(gfvuML, 25, 1.01325, tuC, gftSecond), 14.07771281},
        {"target Kelvin read as Celsius", MassUnit(), 1, VolumeUnit(gfvuML, 25, 1.01325, tuK), 844.6627687},
        {"mL to g", VolumeUnit(gfvuML, 25, 1.01325), 844.6627687, MassUnit(), 1},
        {"µL to mL", VolumeUnit(gfvuµL, 20, 1.2), 1000, VolumeUnit(gfvuML, 20, 1.2), 1},
        {"Fahrenheit source", VolumeUnit(gfvuML, 77, 1.01325, tuF), 10, VolumeUnit(gfvuML, 25, 1.01325), 10},
        {"Kelvin source", VolumeUnit(gfvuML, 298.15, 1.01325, tuK), 10, VolumeUnit(gfvuML, 25, 1.01325), 10},
    };
    for (auto c : cases) {
        c.from.GasFlowValue = c.value;
        // Set to a value no record uses, to show that the conversion replaces the target's molar
        // mass with the source's.
        c.to.GasMolarMass = 99;
        // The engine's conversion, which writes no account, comes to the very same value.
        TGasFlowDetails quiet = c.to;
        QString quietError;
        // The three-argument overload must succeed exactly where the reporting one does, and its
        // value must match bit for bit.
        ASSERT_TRUE(ConvertGasFlow(c.from, quiet, quietError)) << c.name;
        QString error, report;
        ASSERT_TRUE(ConvertGasFlow(c.from, c.to, error, report)) << c.name << error.toStdString();
        EXPECT_EQ(quiet.GasFlowValue, c.to.GasFlowValue) << c.name;
        // The tolerance is relative, one part in 1e9 of the expected value, so small and large
        // targets are held to the same precision.
        EXPECT_NEAR(c.to.GasFlowValue, c.expected, std::fabs(c.expected) * 1e-9) << c.name;
        EXPECT_EQ(c.to.GasMolarMass, c.from.GasMolarMass) << c.name;
        EXPECT_TRUE(error.isEmpty()) << c.name;
    }
}

// CC, SCC, ML and MLN are the same size: every pair at equal conditions passes 12.5 through
// unchanged.
TEST(ConvertGasFlow, MillilitreSizedUnitsAreIdentical) {
    const TGasFlowVolumeUnit units[] = {gfvuCC, gfvuSCC, gfvuML, gfvuMLN};
    for (TGasFlowVolumeUnit from : units) {
        for (TGasFlowVolumeUnit to : units) {
            TGasFlowDetails source = VolumeUnit(from, 30, 1.5);
            source.GasFlowValue = 12.5;
            TGasFlowDetails target = VolumeUnit(to, 30, 1.5);
            QString error, report;
            ASSERT_TRUE(ConvertGasFlow(source, target, error, report));
            EXPECT_NEAR(target.GasFlowValue, 12.5, 1e-12) << from << " " << to;
        }
    }
}

// A refusal returns false and replaces whatever was in the error string with one CRLF-ended line
// per problem, source lines before target lines. It leaves the target's value and molar mass as
// they were.
TEST(ConvertGasFlow, RefusesWithEveryReasonAndLeavesTargetAlone) {
    TGasFlowDetails noUnits;
    // Volumetric record with undefined scale and volume unit. Its pressure and temperature are in
    // range, so only the two undefined lines are expected for it.
    TGasFlowDetails volumeWithoutScales = VolumeUnit(gfvuUndefined, 25, 1, tuUndefined);
    // −273.15 °C is absolute zero and is refused as a temperature problem.
    TGasFlowDetails frozen = VolumeUnit(gfvuML, -273.15, 1);
    TGasFlowDetails noPressure = VolumeUnit(gfvuML, 25, 0);
    // At 0 K and 0 bar both physical lines appear, temperature first.
    TGasFlowDetails frozenNoPressure = VolumeUnit(gfvuML, 0, 0, tuK);
    const struct {
        const char* name;
        TGasFlowDetails from, to;
        const char* error;
    } cases[] = {
        {"undefined source", noUnits, MassUnit(),
         "From GasFlowType is Undefined\r\nFrom GasFlowTimeUnit is Undefined\r\n"},
        {"both sides", volumeWithoutScales, noUnits,
         "From TemperatureUnit is Undefined\r\nFrom GasFlowVolumeUnit is Undefined\r\n"
         "To GasFlowType is Undefined\r\nTo GasFlowTimeUnit is Undefined\r\n"},
        {"volumetric target", MassUnit(), volumeWithoutScales,
         "To TemperatureUnit is Undefined\r\nTo GasFlowVolumeUnit is Undefined\r\n"},
        {"absolute zero source", frozen, MassUnit(),
         "GasFrom: Absolute zero temperature. Cannot perform math.\r\n"},
        {"no source pressure", noPressure, MassUnit(),
         "GasFrom: Absolute zero pressure. Cannot perform math.\r\n"},
        {"0 K and 0 bar", frozenNoPressure, MassUnit(),
         "GasFrom: Absolute zero temperature. Cannot perform math.\r\n"
         "GasFrom: Absolute zero pressure. Cannot perform math.\r\n"},
        {"no target pressure", MassUnit(), noPressure,
         "GasTo: Absolute zero pressure. Cannot perform math.\r\n"},
    };
    for (auto c : cases) {
        c.from.GasFlowValue = 1;
        c.to.GasFlowValue = 7;
        c.to.GasMolarMass = 3;
        // Pre-filled so the test can see that the message is replaced, not appended to.
        QString error = QStringLiteral("stale"), report;
        EXPECT_FALSE(ConvertGasFlow(c.from, c.to, error)) << c.name;
        EXPECT_EQ(error.toStdString(), c.error) << c.name;
        // Reset before the reporting overload, which must give the identical text.
        error = QStringLiteral("stale");
        EXPECT_FALSE(ConvertGasFlow(c.from, c.to, error, report)) << c.name;
        EXPECT_EQ(error.toStdString(), c.error) << c.name;
        EXPECT_EQ(c.to.GasFlowValue, 7) << c.name;
        EXPECT_EQ(c.to.GasMolarMass, 3) << c.name;
    }
}

// A source with molar mass 0 is refused without any error text. The only trace is the report,
// whose last words name the zero molar mass, and the target keeps its value.
TEST(ConvertGasFlow, SourceWithoutMolarMassEndsTheReport) {
    // Covers a mass source and a volumetric one. The volumetric source sits at 25 °C and 1 bar, so
    // nothing else is wrong with it.
    for (TGasFlowDetails from : {MassUnit(gfMinute, 0), VolumeUnit(gfvuML, 25, 1)}) {
        from.GasMolarMass = 0;
        from.GasFlowValue = 1;
        TGasFlowDetails to = MassUnit();
        to.GasFlowValue = 7;
        QString error, report;
        EXPECT_FALSE(ConvertGasFlow(from, to, error, report));
        EXPECT_TRUE(error.isEmpty());
        EXPECT_TRUE(report.endsWith(" GasFromMolarMass = 0 ")) << report.toStdString();
        EXPECT_EQ(to.GasFlowValue, 7);
    }
}

class ConvertGasFlowReport : public DotSeparatorTest {};

// Mass to mass still opens with a Volume line. Moles are grams over molar mass, 1 / 2 = 0.5, and
// the per-hour target holds 60 g and 30 mol. Labels are right-aligned with spaces and every line
// ends in CRLF.
TEST_F(ConvertGasFlowReport, MassToMassIsReportedStepByStep) {
    TGasFlowDetails from = MassUnit(gfMinute, 2);
    from.Name = QStringLiteral("g/min");
    from.GasFlowValue = 1;
    TGasFlowDetails to = MassUnit(gftHour);
    to.Name = QStringLiteral("g/h");
    QString error, report;
    ASSERT_TRUE(ConvertGasFlow(from, to, error, report));
    EXPECT_EQ(report.toStdString(), "       Volume: 1\r\n"
                                    "Gas from details: \r\n"
                                    "            Unit: g/min\r\n"
                                    "       Time unit: minute\r\n"
                                    "      Molar mass: 2\r\n"
                                    "         Mass, g: 1\r\n"
                                    "           Moles: 0.5\r\n"
                                    "\r\n"
                                    "  Gas to details: \r\n"
                                    "            Unit: g/h\r\n"
                                    "       Time unit: hour\r\n"
                                    "      Molar mass: 2\r\n"
                                    "         Mass, g: 60\r\n"
                                    "           Moles: 30\r\n");
}

// Only chosen lines are checked. The source's Kelvin temperature is printed as given, and the
// target's Celsius one is printed also in kelvin, 20 + 273.15 = 293.15.
TEST_F(ConvertGasFlowReport, VolumetricStepsAreReported) {
    TGasFlowDetails from = VolumeUnit(gfvuL, 300, 2, tuK);
    from.GasFlowValue = 3;
    TGasFlowDetails to = VolumeUnit(gfvuML, 20, 1.5);
    to.Name = QStringLiteral("ml/min");
    QString error, report;
    ASSERT_TRUE(ConvertGasFlow(from, to, error, report));
    const QStringList lines = report.split(QStringLiteral("\r\n"));
    const QStringList sourceLines = {"       Volume: 3", "       Volume, L: 3", "  Pressure, barA: 2",
                                     "  Temperature, K: 300"};
    const QStringList targetLines = {"Continuing to volumetrics", "  Pressure, barA: 1.5",
                                     " Temperature, ºC: 20", " Temperature, ºK: 293.15"};
    for (const QString& line : sourceLines + targetLines)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // The value line appears once for each side.
    EXPECT_EQ(lines.count("       Volume: 3"), 2);
    // The final line formats the value with FloatToStr and ends with the target's Name.
    EXPECT_TRUE(report.endsWith("          Volume: " + FloatToStr(to.GasFlowValue) + " ml/min\r\n"));
    // 3 L at 300 K and 2 bar is 6 L·bar; at 293.15 K and 1.5 bar that is 3.9087 L.
    EXPECT_NEAR(to.GasFlowValue, 3000.0 * 2 / 300 * 293.15 / 1.5, 1e-9);
}

class GasFlowDetailsValidity : public DotSeparatorTest {};

// Expected failure text: a fixed header, the record's name, and then one CRLF-ended line per
// problem.
QString Failure(const QString& name, const QString& lines) {
    return "Gas flow details failure, cannot proceed to calculations:\r\nName:" + name + "\r\n" + lines;
}

// A fresh record reports its name as Undefined and lacks a gas name, a type and a time unit. The
// ml preset passes and leaves the message empty.
TEST_F(GasFlowDetailsValidity, FreshRecordListsItsGaps) {
    QString msg;
    EXPECT_FALSE(TGasFlowDetails().IsValid(msg));
    EXPECT_EQ(msg, Failure("Undefined", "Lacking \"GasName\"\r\n\"GasFlowType\" is undefined\r\n"
                                        "\"GasFlowTimeUnit\" is undefined\r\n"));
    EXPECT_TRUE(DefaultFlowUnitMl().IsValid(msg)) << msg.toStdString();
    EXPECT_TRUE(msg.isEmpty());
}

// Each case applies one change to a copy of the valid ml preset, so the message holds only that
// change's lines. A NaN molar mass fails two checks and so gives two lines.
TEST_F(GasFlowDetailsValidity, EachProblemHasItsMessage) {
    const struct {
        const char* name;
        void (*change)(TGasFlowDetails&);
        const char* lines; // empty: still valid
    } cases[] = {
        {"no name", [](TGasFlowDetails& u) { u.Name.clear(); }, "Lacking \"Name\"\r\n"},
        {"value NaN", [](TGasFlowDetails& u) { u.GasFlowValue = NaN; },
         "\"GasFlowValue\" is not a valid float\r\n"},
        {"molar mass 0", [](TGasFlowDetails& u) { u.GasMolarMass = 0; },
         "\"GasMolarMass\" value not above zero\r\n"},
        {"molar mass NaN", [](TGasFlowDetails& u) { u.GasMolarMass = NaN; },
         "\"GasMolarMass\" is not a valid float\r\n\"GasMolarMass\" value not above zero\r\n"},
        {"no gas name", [](TGasFlowDetails& u) { u.GasName.clear(); }, "Lacking \"GasName\"\r\n"},
        {"no volume unit", [](TGasFlowDetails& u) { u.GasFlowVolumeUnit = gfvuUndefined; },
         "\"GasFlowVolumeUnit\" is undefined\r\n"},
        {"temperature NaN", [](TGasFlowDetails& u) { u.Temperature = NaN; },
         "\"Temperature\" is not a valid float\"\r\n"},
        {"-273.16 °C", [](TGasFlowDetails& u) { u.Temperature = -273.16; }, ""},
        {"-273.17 °C", [](TGasFlowDetails& u) { u.Temperature = -273.17; },
         "Absolute zero or below \"Temperature\" ºC\r\n"},
        {"-459.6 °F",
         [](TGasFlowDetails& u) {
             // Absolute zero is checked with a small margin: −459.6 °F passes while −460 °F fails,
             // just as −273.16 °C passes and −273.17 °C fails.
             u.TemperatureUnit = tuF;
             u.Temperature = -459.6;
         },
         ""},
        {"-460 °F",
         [](TGasFlowDetails& u) {
             u.TemperatureUnit = tuF;
             u.Temperature = -460;
         },
         "Absolute zero or below \"Temperature\" ºF\r\n"},
        {"0.1 K",
         [](TGasFlowDetails& u) {
             // In kelvin the limit lies between 0.05, which is refused, and 0.1, which is
             // accepted.
             u.TemperatureUnit = tuK;
             u.Temperature = 0.1;
         },
         ""},
        {"0.05 K",
         [](TGasFlowDetails& u) {
             u.TemperatureUnit = tuK;
             u.Temperature = 0.05;
         },
         "Absolute zero or below \"Temperature\" ºK\r\n"},
        {"no scale", [](TGasFlowDetails& u) { u.TemperatureUnit = tuUndefined; },
         "\"TemperatureUnit\" undefined\r\n"},
        {"no pressure", [](TGasFlowDetails& u) { u.Pressure_BarA = 0; },
         "Absolute zero or below \"Pressure\"\r\n"},
        {"no time unit", [](TGasFlowDetails& u) { u.GasFlowTimeUnit = gftUndefined; },
         "\"GasFlowTimeUnit\" is undefined\r\n"},
        {"mass unit ignores reference conditions",
         [](TGasFlowDetails& u) {
             // A grams record is checked without volume unit, temperature scale or pressure, so
             // clearing all three keeps it valid.
             u.GasFlowType = gfuGrams;
             u.GasFlowVolumeUnit = gfvuUndefined;
             u.TemperatureUnit = tuUndefined;
             u.Pressure_BarA = 0;
         },
         ""},
    };
    for (const auto& c : cases) {
        TGasFlowDetails unit = DefaultFlowUnitMl();
        c.change(unit);
        QString msg;
        const bool valid = unit.IsValid(msg);
        // A case is expected to be valid exactly when it lists no lines.
        EXPECT_EQ(valid, QString(c.lines).isEmpty()) << c.name;
        // On success the message must come back empty. Otherwise it must be the header plus the
        // case's lines.
        EXPECT_EQ(msg, valid ? QString() : Failure(unit.Name, c.lines)) << c.name;
    }
}

} // namespace
