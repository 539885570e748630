/*
 * Tests the text helpers: a point-only and a flexible number reader that both throw EConvertError
 * on bad text, fixed-width padding that cuts and may swap a comma for a point, 1-based field
 * splitting, note sanitizing, and the clock-time prefix. The prefix reads the clock through
 * TScopedClock, so a TFakeClock fixes the time it shows.
 */
#include "segments/TextUtils.h"

#include "base/DateTime.h"
#include "segments/DecimalSeparatorGuard.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberReaders, StrToFloatDotReadsOnlyPointNumbers) {
    // Whatever the system separator, a comma is never a decimal separator here.
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        // Each case runs under both system separators, so neither reader result depends on the
        // locale.
        TDecimalSeparatorGuard guard(separator);
        const struct {
            const char* text;
            double value;
        } good[] = {{"2.5", 2.5}, {"-1", -1}, {"1e-3", 0.001}, {".5", 0.5},
                    {"+3", 3},    {" 7 ", 7}, {"100", 100}};
        for (const auto& c : good)
            EXPECT_DOUBLE_EQ(StrToFloatDot(QString::fromLatin1(c.text)), c.value) << c.text;
        for (const char* bad :
             {"1,5", "", " ", "abc", "1.2.3", "1 000", "inf", "nan", "1e999", "+-1", "0x10", "5%"})
            EXPECT_THROW(StrToFloatDot(QString::fromLatin1(bad)), EConvertError) << bad;
    }
}

TEST(NumberReaders, ConversionErrorNamesTheText) {
    try {
        StrToFloatDot(QStringLiteral("1,5"));
        FAIL() << "no conversion error";
    } catch (const EConvertError& e) {
        // The conversion error message quotes the rejected text in single quotes.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("'1,5'"))) << e.what();
    }
}

// Point and comma are both accepted as decimal separator, but a text with both, as in "1.000,5",
// fails, so a grouping separator is not read.
TEST(NumberReaders, FlexStrToFloatTakesPointOrComma) {
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        TDecimalSeparatorGuard guard(separator);
        EXPECT_DOUBLE_EQ(FlexStrToFloat(QStringLiteral("2,5")), 2.5);
        EXPECT_DOUBLE_EQ(FlexStrToFloat(QStringLiteral("2.5")), 2.5);
        EXPECT_DOUBLE_EQ(FlexStrToFloat(QStringLiteral("-40")), -40);
        EXPECT_THROW(FlexStrToFloat(QStringLiteral("1.000,5")), EConvertError);
        EXPECT_THROW(FlexStrToFloat(QStringLiteral("")), EConvertError);
        EXPECT_THROW(FlexStrToFloat(QStringLiteral("abc")), EConvertError);
    }
}

// PadRight keeps the left part when cutting and PadLeft the right part, so "12345678901" at width
// 8 keeps "45678901". PadRight turns the first comma into a point; PadLeft does so only when the
// third argument is true. Width 0 gives an empty text and a null text pads to blanks.
TEST(FixedWidthFields, PadCutsAndAligns) {
    EXPECT_EQ(PadRight(QStringLiteral("CarbonMonoxide"), 9), QStringLiteral("CarbonMon"));
    EXPECT_EQ(PadRight(QStringLiteral("H2O"), 9), QStringLiteral("H2O      "));
    EXPECT_EQ(PadRight(QStringLiteral("1,2,3"), 7), QStringLiteral("1.2,3  ")); // first comma only
    EXPECT_EQ(PadLeft(QStringLiteral("12345678901"), 8), QStringLiteral("45678901"));
    EXPECT_EQ(PadLeft(QStringLiteral("2,5"), 6), QStringLiteral("   2,5"));
    EXPECT_EQ(PadLeft(QStringLiteral("2,5,1"), 6, true), QStringLiteral(" 2.5,1"));
    EXPECT_EQ(PadLeft(QString(), 3), QStringLiteral("   "));
    EXPECT_EQ(PadRight(QStringLiteral("abc"), 0), QString());
}

// Field 1 is the first; the empty field between "||" is field 3. Index 0, an index past the last
// field, or an empty entry give an empty text.
TEST(FixedWidthFields, SplitFieldCountsFromOne) {
    const QString entry = QStringLiteral("COM3|MFCA||1 50 Step");
    EXPECT_EQ(SplitField(entry, QLatin1Char('|'), 1), QStringLiteral("COM3"));
    EXPECT_EQ(SplitField(entry, QLatin1Char('|'), 2), QStringLiteral("MFCA"));
    EXPECT_EQ(SplitField(entry, QLatin1Char('|'), 3), QString());
    EXPECT_EQ(SplitField(entry, QLatin1Char('|'), 4), QStringLiteral("1 50 Step"));
    EXPECT_EQ(SplitField(entry, QLatin1Char('|'), 5), QString());
    EXPECT_EQ(SplitField(entry, QLatin1Char('|'), 0), QString());
    EXPECT_EQ(SplitField(QString(), QLatin1Char('|'), 1), QString());
}

// Blanks become underscores, and underscores, '-', '.', ',', ';', tabs and non-ASCII letters are
// dropped, while '%', '*', '/' and '@' stay.
TEST(Notes, SanitizeKeepsNoteCharactersAndJoinsWords) {
    EXPECT_EQ(SanitizeNote(QStringLiteral("pre-mix 2.5 %")), QStringLiteral("premix_25_%"));
    EXPECT_EQ(SanitizeNote(QStringLiteral("a_b,c;d*e/f@g\th")), QStringLiteral("abcd*e/f@gh"));
    EXPECT_EQ(SanitizeNote(QStringLiteral("Äpfel ok")), QStringLiteral("pfel_ok"));
}

// The prefix is hours, minutes, seconds and three-digit milliseconds joined by colons, then a
// blank; the date never shows. A new time set on the fake clock is seen by the next call.
TEST(TimeStamp, PrefixShowsClockTimeWithMilliseconds) {
    TFakeClock clock(DateTimeFromQDateTime(QDateTime(QDate(2024, 7, 31), QTime(14, 3, 7, 42))));
    TScopedClock scope(&clock);
    EXPECT_EQ(TimeStampPrefix(), QStringLiteral("14:03:07:042 "));
    clock.Set(DateTimeFromQDateTime(QDateTime(QDate(2024, 8, 1), QTime(9, 0, 0, 5))));
    EXPECT_EQ(TimeStampPrefix(), QStringLiteral("09:00:00:005 "));
}

} // namespace
