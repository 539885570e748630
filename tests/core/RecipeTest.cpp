// Recipes: the grammar and evaluation over the device table, the result pane's report, the
// messages raised while typing, and "Add".

#include "core/Recipe.h"

#include "CoreFixture.h"
#include "common/WaitUntil.h"

#include <gtest/gtest.h>

namespace {
// A pump on a plain file path. The device list shows it as "pump", which is how the naming test
// reaches it.
const QString PumpPort = QStringLiteral("/tmp/bench/pump");
// A by-id device path that must parse as one port item although it holds "/", "_" and "-"; its
// short name in the list has blanks.
const QString PathPort = QStringLiteral("/dev/serial/by-id/usb-Alicat_MFC_a1-if00");
} // namespace

// COMX holds air (50 mL/min full scale), COMY is not configured, a pump with water and an N2
// controller on a device path complete the table.
class Recipes : public TCoreFixture {
protected:
    // Start() builds the table first. FluidID 0 gives COMX the air the worked flows below use. The
    // N2 controller is a copy of COMY's row with only its port and fluid changed.
    void SetUp() override {
        Start();
        Row(QStringLiteral("COMX")).FluidID = 0;
        AddPump(PumpPort);
        TDeviceInfo mfc = Device(QStringLiteral("COMY"));
        mfc.COMPort = PathPort;
        mfc.FluidID = 8;
        Core.MutableDevicesLocal().Append(mfc);
        // Cleared so Log and Shown hold only what each test's own calls add; the Add tests index
        // them from 0.
        View.Log.clear();
        View.Shown.clear();
    }
    // Gathers ParseRecipe's outputs. Ok is its return value, and Mixture keeps whatever components
    // were accepted, even when parsing fails.
    struct TParsed {
        bool Ok = false;
        QString Report;
        QString Error;
        TGasItem Mixture;
    };
    TParsed Parse(const QString& recipe) {
        TParsed parsed;
        // The mixture starts from Init, so Components counts only what this parse appended.
        parsed.Mixture.Init();
        parsed.Ok = ParseRecipe(recipe, Core.DevicesLocal(), parsed.Report, parsed.Mixture, parsed.Error);
        return parsed;
    }
    // Read fresh from the table on each call, so it shows what Add has just merged in.
    QString Program(const QString& port) { return Device(port).SegmentProgram; }
    TRecipeTool& Tool() { return Core.Recipes(); }
};

TEST_F(Recipes, AnMFCLineGivesItsGasAtTheSetpointsMassFlow) {
    const TParsed air = Parse(QStringLiteral("COMX 50"));
    ASSERT_TRUE(air.Ok) << qPrintable(air.Error);
    // 50 % of COMX's 50 ml/min full scale is 25 ml/min, and the report prints the mass flow to six
    // decimals, 0.029481 g/min.
    EXPECT_EQ(air.Report,
              QStringLiteral("P:COMX, G:Air, FU:25.000 ml/min, FD:25.000 ml/min, FM:0.029481 g/min\r\n"));
    ASSERT_EQ(air.Mixture.Components.size(), 1);
    const TGasItem& gas = air.Mixture.Components[0];
    EXPECT_EQ(gas.NameShort, QStringLiteral("Air"));
    EXPECT_NEAR(gas.MassFlow_gmin, 0.0294811, 1e-7);
    // Air is itself a mixture whose parts add up to the whole: 0.0068664 + 0.0226146 = 0.0294810
    // g/min.
    ASSERT_EQ(gas.Components.size(), 2);
    EXPECT_NEAR(gas.Components[0].MassFlow_gmin, 0.0068664, 1e-7); // O2
    EXPECT_NEAR(gas.Components[1].MassFlow_gmin, 0.0226146, 1e-7); // N2

    // Lower case, a type word, a device path with "/", "_" and "-", the same gas twice.
    const TParsed many =
        Parse(QStringLiteral("comx 50 ramp\n\n  ") + PathPort + QStringLiteral(" 10 s\nCOMX 0"));
    // Blank lines add neither a component nor a report line. Three lines with content give three
    // components and three CRLF-ended report lines, and the repeated COMX appears again as Air
    // instead of merging.
    ASSERT_TRUE(many.Ok) << qPrintable(many.Error);
    ASSERT_EQ(many.Mixture.Components.size(), 3);
    EXPECT_EQ(many.Mixture.Components[1].NameShort, QStringLiteral("N2"));
    EXPECT_EQ(many.Mixture.Components[2].NameShort, QStringLiteral("Air"));
    EXPECT_EQ(many.Report.count(QStringLiteral("\r\n")), 3);
}

TEST_F(Recipes, APumpLineDispensesWhatThePumpCommandAchieves) {
    // 0.32 % of 312.5 µl/min wants 1000 µg/min; speed code 8 gives 995.658 µg/min.
    const TParsed pump = Parse(PumpPort + QStringLiteral(" 0.32"));
    ASSERT_TRUE(pump.Ok) << qPrintable(pump.Error);
    // The report uses the flow the pump command achieves. 0.997463 µl/min of water gives 0.000996
    // g/min, and the temperature is shown but does not change the result.
    EXPECT_EQ(pump.Report, QStringLiteral("P:/tmp/bench/pump, G:H2O, Flow(vol):0.997463 µl/min, "
                                          "Flow(mass):0.000996 g/min, Temp(No effect):21ºC\r\n"));
    ASSERT_EQ(pump.Mixture.Components.size(), 1);
    // The mixture takes the achieved 995.658 µg/min, not the 1000 asked for.
    EXPECT_NEAR(pump.Mixture.Components[0].MassFlow_gmin, 0.000995658, 1e-9);
}

// Components counts what was accepted before the first faulty line. Parsing goes on so that Error
// names the last fault, but it appends nothing after the first one.
TEST_F(Recipes, ErrorsNameTheLastFaultAndAddNothingAfterTheFirst) {
    const struct {
        const char* Recipe;
        const char* Error;
        int Components; // accepted before the first error
    } cases[] = {
        {"COMX  50", "Cannot convert '' to a number\r\n", 0},
        {"COMX 50 S#", "Illegal character '#' on line: 1\r\n", 0},
        {"COMX 100.5", "Invalid setpoint on line 1\r\n", 0},
        {"COMX -5", "Illegal character '-' on line: 1\r\n", 0},
        {"COMX 5/0", "Illegal character '/' on line: 1\r\n", 0},
        {"COMX 50 \xF0\x9F\x98\x80", "Illegal character '\xF0\x9F\x98\x80' on line: 1\r\n", 0},
        {"COMX 50 X", "Invalid segment type on line 1 (use S or R)\r\n", 0},
        {"COMX",
         "Recipe has less than 2 or more than 3 items on line: 1\r\n => Unable to determine meaning\r\n", 0},
        {"COMX 50\n   ",
         "Recipe has less than 2 or more than 3 items on line: 2\r\n => Unable to determine meaning\r\n", 1},
        {"COMX 50 S R",
         "Recipe has less than 2 or more than 3 items on line: 1\r\n => Unable to determine meaning\r\n", 0},
        {"COM6 50\nCOMX 50\nCOM7 10", "No device on port: COM7\r\n", 0},
        {"COMX 50\nCOMY 50", "GasID on COMY matches no known gas, device not configured?\r\n", 1},
        {"\nCOMX 20\r\nCOMX 1e", "Cannot convert '1e' to a number\r\n", 1},
        {"COMX nan", "Cannot convert 'nan' to a number\r\n", 0},
    };
    // Examples from the cases. A double blank makes an empty item, hence the '' conversion error.
    // "-" and "/" are refused as characters before any number is read. A line of only blanks is an
    // error, while an empty line is not. In "COM6 50\nCOMX 50\nCOM7 10" the error names COM7, yet
    // COMX after COM6 was not added.
    for (const auto& c : cases) {
        const TParsed parsed = Parse(QString::fromUtf8(c.Recipe));
        EXPECT_FALSE(parsed.Ok) << c.Recipe;
        EXPECT_EQ(parsed.Error, QString::fromUtf8(c.Error)) << c.Recipe;
        EXPECT_EQ(parsed.Mixture.Components.size(), c.Components) << c.Recipe;
    }
}

// PUMP matches the short name "pump" regardless of case. The by-id short name, three words with
// blanks, still reads as one port followed by a setpoint and a type.
TEST_F(Recipes, TheNameTheDeviceListShowsNamesTheDevice) {
    // "pump" for /tmp/bench/pump; a by-id link's short name holds blanks and stays one item.
    const TParsed named = Parse(QStringLiteral("PUMP 0.32\nAlicat MFC a1 10 R"));
    ASSERT_TRUE(named.Ok) << qPrintable(named.Error);
    EXPECT_TRUE(named.Report.startsWith(QStringLiteral("P:/tmp/bench/pump, G:H2O")));
    EXPECT_TRUE(named.Report.contains(QStringLiteral("P:") + PathPort + QStringLiteral(", G:N2")));

    // Two devices that the list shows under one name: the full path still works, the short
    // name is refused with the names that fit.
    TDeviceInfo second = Device(QStringLiteral("COMX"));
    // A copy of COMX's row, so it holds air. Its path ends in the same short name "pump" as the
    // first pump.
    second.COMPort = QStringLiteral("/tmp/other/pump");
    Core.MutableDevicesLocal().Append(second);
    const TParsed ambiguous = Parse(QStringLiteral("pump 10"));
    EXPECT_FALSE(ambiguous.Ok);
    EXPECT_EQ(ambiguous.Error, QStringLiteral("The name pump fits several devices, write one of: "
                                              "/tmp/bench/pump, /tmp/other/pump\r\n"));
    // The full path settles the clash, and the mixture gets the air copied from COMX.
    const TParsed full = Parse(QStringLiteral("/tmp/other/pump 10"));
    ASSERT_TRUE(full.Ok) << qPrintable(full.Error);
    EXPECT_EQ(full.Mixture.Components.value(0).NameShort, QStringLiteral("Air"));
}

TEST_F(Recipes, TheResultPaneShowsTheReportOrOnlyTheErrors) {
    // EvaluateRecipe returns the result-pane text: a title naming the mixture, a blank line, then
    // indented blocks.
    const TRecipeEvaluation humid =
        EvaluateRecipe(QStringLiteral("COMX 50\n") + PumpPort + QStringLiteral(" 0.32"),
                       QStringLiteral("Wet air"), Core.DevicesLocal());
    ASSERT_TRUE(humid.Valid);
    EXPECT_TRUE(humid.Messages.isEmpty());
    const QStringList lines = humid.Text.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Mixture: 'Wet air'"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("  Inputs:"));
    // Mass flows are printed with a blank after every three decimals, so 0.006866 g/min reads
    // 0.006 866.
    EXPECT_TRUE(lines.contains(QStringLiteral("    O2            0.006 866 g/min")));
    EXPECT_TRUE(lines.contains(QStringLiteral("    H2O           0.000 996 g/min")));
    // The headings in their order, each followed by its block.
    qsizetype at = 0;
    // Each heading is searched from the previous one's index, and ASSERT_GT proves it comes after
    // it.
    for (const char* heading :
         {"  Components:", "  Partial pressures:", "  Volumetric flows, ml/min:", "  Mixture has fluid:"}) {
        const qsizetype next = lines.indexOf(QLatin1String(heading), at);
        ASSERT_GT(next, at) << heading;
        at = next;
    }
    // Five reference conditions under each table header.
    const qsizetype volumes = lines.indexOf(QLatin1String("  Volumetric flows, ml/min:"));
    // Each table has a header, then five temperature and pressure rows, from 0 ºC at 1.01325 BarA
    // to 150 ºC at 1.01325 BarA.
    EXPECT_TRUE(lines[volumes + 1].startsWith(QStringLiteral("   ºC     BarA  ")));
    EXPECT_TRUE(lines[volumes + 2].startsWith(QStringLiteral("    0  1.01325  ")));
    EXPECT_TRUE(lines[volumes + 5].startsWith(QStringLiteral("   25   2.0265  ")));
    EXPECT_TRUE(lines[volumes + 6].startsWith(QStringLiteral("  150  1.01325  ")));
    // The fluid block is last. Its heading is followed by exactly six lines, the header and five
    // rows, so a trailing newline would add an empty line and fail this.
    EXPECT_EQ(lines.size(), at + 1 + 1 + 5);

    const TRecipeEvaluation dry =
        EvaluateRecipe(QStringLiteral("COMX 50"), QStringLiteral("Dry"), Core.DevicesLocal());
    // Without the pump's water the text has no fluid block.
    EXPECT_FALSE(dry.Text.contains(QStringLiteral("Mixture has fluid")));

    const TRecipeEvaluation wrong =
        EvaluateRecipe(QStringLiteral("COMX 50\nCOMX"), QStringLiteral("Dry"), Core.DevicesLocal());
    EXPECT_FALSE(wrong.Valid);
    // For an invalid recipe the text is only the error, with the parser's CRLF turned into LF and
    // no final line break.
    EXPECT_EQ(wrong.Text,
              QStringLiteral("Recipe has less than 2 or more than 3 items on line: 2\n => Unable to "
                             "determine meaning"));
}

TEST_F(Recipes, AnEmptyRecipeIsAMixtureWithoutFlow) {
    // No components still evaluates as Valid. The mixture's own name stands as its only component
    // at zero flow, and two messages are collected from the partial-pressure and fluid steps.
    const TRecipeEvaluation empty = EvaluateRecipe(QString(), QStringLiteral("Name"), Core.DevicesLocal());
    EXPECT_TRUE(empty.Valid);
    EXPECT_EQ(empty.Messages, (QStringList{QStringLiteral("PopulateComponentPartialPressures: Total moles 0"),
                                           QStringLiteral("GasHasFluid on nonflat mixture")}));
    const QStringList lines = empty.Text.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines.mid(0, 6), (QStringList{"Mixture: 'Name'", "", "  Inputs:", "  Components:",
                                            "    Name          0.000 000 g/min", "  Partial pressures:"}));
    EXPECT_EQ(lines.last(), QStringLiteral("  150  1.01325        0.0"));
    // Collected, not shown: the tool decides when the operator sees them.
    EXPECT_TRUE(Messages.Messages().isEmpty());

    // A COMX line at 0 % adds a zero-flow component and raises the same two messages as no
    // component at all.
    EXPECT_EQ(EvaluateRecipe(QStringLiteral("COMX 0"), QStringLiteral("Name"), Core.DevicesLocal()).Messages,
              empty.Messages);
}

TEST_F(Recipes, MessagesWaitForAPauseAndAreNotRepeatedForTheSameRecipe) {
    // RecipeValid is up to date at once, but the messages wait for a pause in typing, here up to 5
    // s.
    Tool().MemoMixRecipeChange(QString(), QStringLiteral("Name"));
    EXPECT_TRUE(Tool().RecipeValid());
    EXPECT_TRUE(Messages.Messages().isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !Messages.Messages().isEmpty(); }, 5000));
    EXPECT_EQ(Messages.Messages().size(), 2);

    // A new name, or the tab shown again, evaluates the same recipe: nothing new for the operator.
    Messages.Clear();
    // Same text under another name, and ShowRecipeMessages on it, raise nothing that was already
    // shown.
    Tool().MemoMixRecipeChange(QString(), QStringLiteral("Other"));
    Tool().ShowRecipeMessages();
    EXPECT_TRUE(Messages.Messages().isEmpty());

    // Only the text the typing paused at raises its messages; after a clean recipe, again.
    Tool().MemoMixRecipeChange(QStringLiteral("COMX 0"), QStringLiteral("Other"));
    Tool().MemoMixRecipeChange(QStringLiteral("COMX 50"), QStringLiteral("Other"));
    Tool().ShowRecipeMessages();
    EXPECT_TRUE(Messages.Messages().isEmpty());
    Tool().MemoMixRecipeChange(QString(), QStringLiteral("Other"));
    Tool().ShowRecipeMessages();
    EXPECT_EQ(Messages.Messages().size(), 2);
}

TEST_F(Recipes, AddMergesOneSegmentPerLineAtTheRoundedMinute) {
    Row(QStringLiteral("COMY")).FluidID = 8;
    // Add needs the recipe evaluated first: RecipeValid must hold.
    Tool().MemoMixRecipeChange(QStringLiteral("comx 50 ramp\n\n COMY 20 r \n"), QStringLiteral("Name"));
    ASSERT_TRUE(Tool().RecipeValid());
    // Each recipe line becomes one segment in its device's program, merged in time order at 2.5 ×
    // 1 rounded to minute 2. The note "mix A!" is written as mix_A.
    Tool().ButtonMixSegmentsAddClick(QStringLiteral("comx 50 ramp\n\n COMY 20 r \n"), 2.5, 1,
                                     QStringLiteral("mix A!"));

    // The demo programs hold 2.5 and 3.5 minutes; 2.5 rounds to the even minute 2.
    EXPECT_EQ(
        Program(QStringLiteral("COMX")),
        QStringLiteral(
            "1 100 Ramp\r\n2 50 Step mix_A\r\n2.5 30 Ramp\r\n3 50 Step\r\n3.5 30 Step\r\n4 0 Ramp\r\n"));
    EXPECT_EQ(Program(QStringLiteral("COMY")),
              QStringLiteral(
                  "1.5 100 Ramp\r\n2 20 Ramp mix_A\r\n2.5 100 Step Some_random_comment\r\n3.5 30 Ramp\r\n"
                  "4 50 Step\r\n4.5 30 Step\r\n8 0 Ramp\r\n"));
    // The log names the device, the segment tried and the whole resulting program; the Shown row
    // per device carries the new program.
    EXPECT_EQ(View.Log.mid(0, 3),
              (QStringList{"Segment Program Modify for Device: COMX", "Try adding: 2 50 Step mix_A",
                           "Resulting segment program: \r\n" + Program(QStringLiteral("COMX"))}));
    ASSERT_EQ(View.Shown.size(), 2);
    EXPECT_EQ(View.Shown[1].COMPort, QStringLiteral("COMY"));
    EXPECT_EQ(View.Shown[1].SegmentProgram, Program(QStringLiteral("COMY")));

    // Without a note the line ends after its type.
    Tool().MemoMixRecipeChange(QStringLiteral("COMX 7.5"), QStringLiteral("Name"));
    // 0.25 × 60 gives minute 15. With no note the segment goes after the last one at minute 4 and
    // ends after its type.
    Tool().ButtonMixSegmentsAddClick(QStringLiteral("COMX 7.5"), 0.25, 60, QString());
    EXPECT_TRUE(Program(QStringLiteral("COMX")).endsWith(QStringLiteral("4 0 Ramp\r\n15 7.5 Step\r\n")));
}

TEST_F(Recipes, AddRefusesARecipeThatDidNotEvaluate) {
    const QString before = Program(QStringLiteral("COMX"));
    Tool().MemoMixRecipeChange(QStringLiteral("COMX 50\nCOMY 50"), QStringLiteral("Name"));
    // COMY has no known gas, so the recipe is invalid; Add shows one message and leaves programs
    // and log untouched.
    Tool().ButtonMixSegmentsAddClick(QStringLiteral("COMX 50\nCOMY 50"), 5, 1, QString());
    EXPECT_EQ(Messages.Messages(), QStringList{QStringLiteral("Cannot add invalid recipe")});
    EXPECT_EQ(Program(QStringLiteral("COMX")), before);
    EXPECT_TRUE(View.Log.isEmpty());
}

TEST(RecipeSegmentTime, RoundsHalvesToTheEvenMinute) {
    const struct {
        double Time;
        double Factor;
        double Minutes;
    } cases[] = {{2.5, 1, 2},    {3.5, 1, 4},     {0.5, 1, 0},     {7.49, 1, 7},
                 {0.25, 60, 15}, {0.0125, 60, 1}, {0.5, 1440, 720}};
    // EXPECT_EQ on doubles is exact, so each result must be a whole number of minutes.
    for (const auto& c : cases)
        EXPECT_EQ(RecipeSegmentTime_min(c.Time, c.Factor), c.Minutes) << c.Time << " x " << c.Factor;
}
