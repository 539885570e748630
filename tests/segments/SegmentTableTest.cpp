/*
 * Tests FormatSegmentTable, which takes a time unit name, a time conversion factor, then one
 * "port|device|program" entry per device, and returns either a single problem text or a
 * fixed-width table. A table has a header naming each port and device, a separator line, and one
 * line per start second, with devices side by side and every line ending in CRLF.
 */
#include "segments/SegmentTable.h"

#include "base/OperatorMessage.h"
#include "segments/DecimalSeparatorGuard.h"

#include <gtest/gtest.h>

namespace {

// Fewer than three entries, an empty unit name, or a factor that is empty, unreadable or zero each
// replace the whole output with one message. A list with a unit and a factor but no program gets
// the no-programs text.
TEST(FormatSegmentTable, ProblemsBecomeTheWholeText) {
    const struct {
        QStringList list;
        const char* text;
    } cases[] = {
        {{}, "No segment programs to format"},
        {{"m", "1"}, "No segment programs to format"},
        {{"", "1", "COM3|MFCA|1 10 Step"}, "Time unit name not provided"},
        {{"m", "", "COM3|MFCA|1 10 Step"}, "Time conversion factor not provided"},
        {{"m", "x", "COM3|MFCA|1 10 Step"}, "Time conversion factor not provided"},
        {{"m", "0", "COM3|MFCA|1 10 Step"}, "Time conversion factor not provided"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSegmentTable(c.list), QString::fromLatin1(c.text)) << c.list.join(';').toStdString();
}

// Program times are shown as durations in minutes: 2.5 gives "2m 30s" and 90 gives "1h 30m". Lines
// are merged from both devices in time order, a device with no segment starting then gets a blank
// cell, notes are not shown, and the trailing CRLF of the second program adds no line.
TEST(FormatSegmentTable, DevicesSideBySideOneLinePerStartSecond) {
    TDecimalSeparatorGuard guard(QLatin1Char('.'));
    const QStringList list{"m", "1", "COM3|MFCA|1 100 Ramp\r\n2.5 30 Step",
                           "COM4|MFCB|1 50 Step Note_not_shown\r\n90 20 Ramp\r\n"};
    EXPECT_EQ(FormatSegmentTable(list).toStdString(),
              "  Time,m |            Time |      COM3 MFCA |      COM4 MFCB | \r\n"
              "---------+-----------------+-Setpoint--Type-+-Setpoint--Type-+-\r\n"
              "   1.000 |              1m |      100  Ramp |       50  Step | \r\n"
              "   2.500 |          2m 30s |       30  Step |                | \r\n"
              "  90.000 |          1h 30m |                |       20  Ramp | \r\n");
}

TEST(FormatSegmentTable, SameSecondTwiceInOneDeviceGoesOnAContinuationLine) {
    TDecimalSeparatorGuard guard(QLatin1Char('.'));
    TOperatorMessageCapture capture;
    const QStringList list{"h", "60", "COM3|MFCA|1 10 Step\r\n1.004 20 Step",
                           "COM4|MFCB|1 30 Step\r\nx 5 Step"};
    EXPECT_EQ(FormatSegmentTable(list).toStdString(),
              "  Time,h |            Time |      COM3 MFCA |      COM4 MFCB | \r\n"
              "---------+-----------------+-Setpoint--Type-+-Setpoint--Type-+-\r\n"
              "   0.017 |              1m |       10  Step |       30  Step | \r\n"
              "         |                 |       20  Step |                | \r\n");
    // The unreadable line is reported and left out of the table.
    EXPECT_EQ(capture.Messages(), QStringList{QStringLiteral("Failed to read segment")});
}

// Unit "s" leaves the first column blank, while "m" fills it with 0,500. Both the setpoint 2,5 and
// that time use the comma set by the guard.
TEST(FormatSegmentTable, UnknownUnitLeavesTimeColumnBlankAndNumbersUseSystemSeparator) {
    TDecimalSeparatorGuard guard(QLatin1Char(','));
    const QStringList list{"s", "1", "COM3|MFCA|0.5 2.5 Step"};
    EXPECT_EQ(FormatSegmentTable(list).toStdString(), "  Time,s |            Time |      COM3 MFCA | \r\n"
                                                      "---------+-----------------+-Setpoint--Type-+-\r\n"
                                                      "         |             30s |      2,5  Step | \r\n");
    EXPECT_EQ(FormatSegmentTable({"m", "1", "COM3|MFCA|0.5 2.5 Step"}).section(QStringLiteral("\r\n"), 2, 2),
              QStringLiteral("   0,500 |             30s |      2,5  Step | "));
}

} // namespace
