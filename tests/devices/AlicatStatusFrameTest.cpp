/*
 * Tests ParseAlicatStatusFrame and its field checks as pure functions, with no port involved. A
 * frame is a unit ID, six numeric fields, a gas name and optional status codes. The parser writes
 * into TAlicatData only when every part passes, and it stamps DataTime from the clock installed
 * through TScopedClock. IsPlausibleGasName and ReadAlicatNumber are the per-field checks, and the
 * last two tests pin down which forms they accept.
 */
#include "devices/alicat/AlicatStatusFrame.h"

#include "base/DateTime.h"

#include <gtest/gtest.h>

namespace {

TEST(AlicatStatusFrame, FullFrameWithStatusCodes) {
    // The fake clock makes DataTime exactly predictable, and TScopedClock installs it only for
    // this test's scope.
    TFakeClock clock(45500.25);
    TScopedClock scope(&clock);
    TAlicatData data;
    data.Setpoint_pct = 40; // what the caller wants travels through untouched
    data.GasID = 8;
    // XYZ is a code the parser does not know. It is skipped without failing the frame, so only MOV
    // and VOV become flags.
    const QString reply = QStringLiteral("A +01.013 +025.00 -000.50 +16000 +32000 0012.5 N2 MOV XYZ VOV");
    QString problem;
    ASSERT_TRUE(ParseAlicatStatusFrame(reply, QStringLiteral("A"), data, problem)) << problem.toStdString();
    EXPECT_DOUBLE_EQ(data.DataTime, clock.Monotonic());
    EXPECT_DOUBLE_EQ(data.Pressure, 1.013);
    EXPECT_DOUBLE_EQ(data.Temp, 25.0);
    EXPECT_DOUBLE_EQ(data.FlowRate_vol, -0.5);
    EXPECT_DOUBLE_EQ(data.FlowRate_mass, 16000);
    // The fifth numeric field is the device's own setpoint, kept separate from the caller's
    // Setpoint_pct.
    EXPECT_DOUBLE_EQ(data.SetpointFromDevice, 32000);
    EXPECT_DOUBLE_EQ(data.Totalizer, 12.5);
    EXPECT_EQ(data.GasSN, QStringLiteral("N2"));
    EXPECT_EQ(data.Raw, QStringLiteral("A:") + reply);
    EXPECT_DOUBLE_EQ(data.Setpoint_pct, 40);
    EXPECT_EQ(data.GasID, 8);

    TAlicatErrors expected;
    expected.Include(TAlicatError::MOV);
    expected.Include(TAlicatError::VOV);
    EXPECT_EQ(data.ErrorFlags, expected);
    QString text;
    // Errors returns true and joins the descriptions of the set flags with CRLF.
    EXPECT_TRUE(data.Errors(text));
    EXPECT_EQ(text, QStringLiteral(
                        "Mass flow rate overage (flow is outside the measurable range, including the "
                        "uncalibrated range).\r\nVolumetric flow rate overage (Volumetric flow is outside "
                        "the measurable range, including the uncalibrated range)."));

    // The next frame without codes reports a healthy controller.
    ASSERT_TRUE(ParseAlicatStatusFrame(QStringLiteral("A +01.013 +025.00 +000.00 +00000 +00000 0012.5 N2"),
                                       QStringLiteral("A"), data, problem));
    EXPECT_TRUE(data.ErrorFlags.IsEmpty());
    EXPECT_FALSE(data.Errors(text));
    EXPECT_EQ(text, QString());
}

TEST(AlicatStatusFrame, IncompleteOrGarbledFramesChangeNothing) {
    // Each frame fails one check: it is empty or cut short, has no gas name, has a word, stray
    // bytes, an exponent or a comma in place of a number, has a wrong or non-ASCII unit ID, or has
    // a gas name that is non-ASCII, numeric, or unlike the gas table's names.
    const QString frames[] = {
        QString(),
        QStringLiteral("A"),
        QStringLiteral("A +01.013 +025.00 +000.00"),                       // cut short
        QStringLiteral("A +01.013 +025.00 +000.00 +00000 +32000 0000.0"),  // no gas name
        QStringLiteral("A +01.013 Error +000.00 +00000 +32000 0000.0 N2"), // a word for a number
        QStringLiteral("A +01.0\x7f\x01 +025.00 +000.00 +00000 +32000 0000.0 N2"),
        QStringLiteral("A +01.013 +025.00 +000.00 +00000 +32000 1e3 N2"),
        QStringLiteral("A 1,013 +025.00 +000.00 +00000 +32000 0000.0 N2"),
        // Line noise that keeps the numbers readable: in the unit ID or in the gas name.
        QStringLiteral("B +01.013 +025.00 +000.00 +00000 +32000 0000.0 N2"),
        QStringLiteral("\u00c1 +01.013 +025.00 +000.00 +00000 +32000 0000.0 N2"),
        QStringLiteral("A +01.013 +025.00 +000.00 +00000 +32000 0000.0 N\u00b2"),
        QStringLiteral("A +01.013 +025.00 +000.00 +00000 +32000 0000.0 +32000"),
        QStringLiteral("A +01.013 +025.00 +000.00 +00000 +32000 0000.0 N2?x"),
        QStringLiteral("A +01.013 +025.00 +000.00 +00000 +32000 0000.0 Nitrogen-gas-mix"),
    };
    for (const QString& frame : frames) {
        // Data starts with a known pressure, Raw and HLD flag, so the checks prove that a rejected
        // frame writes nothing, not even DataTime.
        TAlicatData data;
        data.Pressure = 2.5;
        data.Raw = QStringLiteral("A:previous");
        data.ErrorFlags.Include(TAlicatError::HLD);
        QString problem;
        EXPECT_FALSE(ParseAlicatStatusFrame(frame, QStringLiteral("A"), data, problem))
            << frame.toStdString();
        EXPECT_FALSE(problem.isEmpty());
        EXPECT_EQ(data.Pressure, 2.5);
        EXPECT_EQ(data.Raw, QStringLiteral("A:previous"));
        EXPECT_TRUE(data.ErrorFlags.Contains(TAlicatError::HLD));
        EXPECT_EQ(data.DataTime, 0.0);
    }
}

TEST(AlicatStatusFrame, GasNamesOfTheGasTableArePlausible) {
    // Names that start with a digit, contain hyphens or mix case must all pass.
    for (const char* name : {"N2", "Air", "1Buten", "C-25", "He-25", "i-C4H10", "H-2", "Star29"})
        EXPECT_TRUE(IsPlausibleGasName(QString::fromLatin1(name))) << name;
}

// Only plain decimals pass: an optional sign, digits, and at most one point, which may lead or
// trail. On failure the value is left untouched, which the -99 starting value detects.
TEST(AlicatStatusFrame, NumbersAreDecimalsWithAPointAndOptionalSign) {
    struct TCase {
        const char* text;
        bool ok;
        double value;
    };
    const TCase cases[] = {
        {"+01.013", true, 1.013}, {"-3", true, -3},    {".5", true, 0.5}, {"5.", true, 5},
        {"0000.0", true, 0},      {"", false, 0},      {"+", false, 0},   {"1,5", false, 0},
        {"1e3", false, 0},        {"nan", false, 0},   {"inf", false, 0}, {"0x10", false, 0},
        {"--1", false, 0},        {"1.2.3", false, 0}, {" 1", false, 0},
    };
    for (const TCase& c : cases) {
        double value = -99;
        EXPECT_EQ(ReadAlicatNumber(QString::fromLatin1(c.text), value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -99) << c.text;
    }
}

} // namespace
