/*
 * Tests the text forms of numbers. FloatToStr writes up to 15 significant digits and switches to E
 * notation for very small or large values. FormatFloat follows a digit pattern.
 * SetDecimalSeparator changes a separator that all the calls share. ShownValue and ShownPercent
 * give the display forms. Each table pairs an input with the exact text expected, and a failure
 * prints the input.
 */
#include "base/NumberFormat.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// One input and its expected text; the ShownValue table reuses it.
struct TGeneralCase {
    double value;
    const char* text;
};

TEST(NumberFormat, GeneralFormat) {
    // Trace: 1/3 gives fifteen 3s, and for 2/3 the fifteenth digit rounds up to 7. 0.00001 stays
    // fixed while 0.0000015 becomes 1.5E-6. A 15-digit whole number stays fixed while 1e15 becomes
    // 1E15. -0.0 prints without a sign.
    const TGeneralCase cases[] = {
        {0, "0"},
        {1, "1"},
        {-2.5, "-2.5"},
        {100.5, "100.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.00001, "0.00001"},
        {0.0000015, "1.5E-6"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1.25e20, "1.25E20"},
        {0.08314462618153272, "0.0831446261815327"},
        {273.15, "273.15"},
        {1.01325, "1.01325"},
        {-0.0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value, QLatin1Char('.')).toStdString(), c.text) << c.value;
}

TEST(NumberFormat, GeneralFormatUsesGivenSeparator) {
    EXPECT_EQ(FloatToStr(2.5, QLatin1Char(',')), QStringLiteral("2,5"));
    EXPECT_EQ(FloatToStr(1.5e-6, QLatin1Char(',')), QStringLiteral("1,5E-6"));
    EXPECT_EQ(FloatToStrDot(0.25), QStringLiteral("0.25"));
}

TEST(NumberFormat, SystemSeparatorCanBeOverridden) {
    // The separator is shared state, so this test puts it back with QChar() before it ends;
    // FormatFloat follows it too.
    SetDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(FloatToStr(0.5), QStringLiteral("0,5"));
    EXPECT_EQ(FormatFloat("0.000", 1.5), QStringLiteral("1,500"));
    SetDecimalSeparator(QChar());
    // After the reset, DecimalSeparator() reports the separator that FloatToStr uses by default.
    EXPECT_EQ(FloatToStr(0.5, DecimalSeparator()), FloatToStr(0.5));
}

struct TPatternCase {
    const char* pattern;
    double value;
    const char* text;
};

TEST(NumberFormat, Patterns) {
    // As the cases show, 0 forces a digit and # shows one only when it is needed. A blank groups
    // digits by threes on both sides of the point: 0.1234 gives "0.123 4". A carry can add a
    // digit: 99.95 with "0.0" gives "100.0". "#.#" drops the leading zero of 0.5. Whole digits are
    // never cut by a short pattern: 12345678 with "# ### ###" keeps all eight.
    const TPatternCase cases[] = {
        {"0.0#####", 0, "0.0"},
        {"0.0#####", 12.5, "12.5"},
        {"0.0#####", 0.1234567, "0.123457"},
        {"0.0#####", -3.25, "-3.25"},
        {"0.000", 1.0005, "1.001"}, // half away from zero
        {"0.000", -1.0005, "-1.001"},
        {"0.000", 2.675, "2.675"},
        {"0.000", 0.0004, "0.000"},
        {"0.000000", 0.05, "0.050000"},
        {"# ### ###", 1234567, "1 234 567"},
        {"# ### ###", 210000, "210 000"},
        {"# ### ###", 12, "12"},
        {"# ### ###", 12345678, "12 345 678"},
        {"0.0## ###", 0.5, "0.5"},
        {"0.0## ###", 0.123456, "0.123 456"},
        {"0.0## ###", 0.1234, "0.123 4"},
        {"0.0## ###", 0.123, "0.123"},
        {"##0.000 000", 1.5, "1.500 000"},
        {"##0.000 000", 0.0123456789, "0.012 346"},
        {"####0.### ###", 25.0, "25"},
        {"####0.### ###", 0.0625, "0.062 5"},
        {"####0.######", 1.0 / 3.0, "0.333333"},
        {"###0.###", 1234.5678, "1234.568"},
        {"###0.###", 0.0001, "0"},
        {"#.#", 21, "21"},
        {"#.#", 78.084, "78.1"},
        {"#.#", 0.5, ".5"},
        {"0.000 000", 1.2345675, "1.234 568"},
        {"0.0", 99.95, "100.0"},
        {"0.0", 0.04, "0.0"},
        {"### ##0.### ### ###", 1234567.125, "1 234 567.125"},
        {"### ##0.### ### ###", 0.000123456789, "0.000 123 457"},
        {"### ##0.0", 150, "150.0"},
        {"##0.0##", 2.5, "2.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value, QLatin1Char('.')).toStdString(), c.text)
            << c.pattern << " " << c.value;
}

} // namespace

namespace {
TEST(NumberFormat, ShownValuesCarryFiveSignificantDigitsAndPercentagesTwoDecimals) {
    // ShownValue reads the shared separator, so a dot is set for fixed expectations; the last line
    // of the test puts back the system separator.
    SetDecimalSeparator(QLatin1Char('.'));
    // Five significant digits, but whole digits are kept: 123456.7 rounds to 123457. 99999.7
    // carries to 100000. 0.000123456 keeps five digits after its leading zeros.
    const TGeneralCase values[] = {
        {49.998013909311, "49.998"},  // a full scale read from a controller
        {50.0416802970047, "50.042"}, // a converted flow
        {0.1 + 0.2, "0.3"},           // binary noise
        {25, "25"},
        {123456.7, "123457"}, // whole digits are never cut
        {99999.7, "100000"},
        {0.000123456, "0.00012346"}, // a trace keeps five digits
        {-2.345678, "-2.3457"},
        {-0.000001, "-0.000001"},
        {0, "0"},
        {-0.0, "0"},
    };
    for (const auto& c : values)
        EXPECT_EQ(ShownValue(c.value).toStdString(), c.text) << c.value;
    // Percentages always show two decimals: 12.345 gives 12.35, and 0.004 gives 0.00.
    const TGeneralCase percentages[] = {{50, "50.00"}, {12.345, "12.35"}, {0.004, "0.00"}, {100, "100.00"}};
    for (const auto& c : percentages)
        EXPECT_EQ(ShownPercent(c.value).toStdString(), c.text) << c.value;
    // NaN is shown as the text "NAN".
    EXPECT_EQ(ShownValue(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
    SetDecimalSeparator(QChar());
}
} // namespace
