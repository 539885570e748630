/*
 * Tests the segment program text functions: counting lines, reading one line into a TSegment
 * record, validating a whole program, and converting between program text and list rows. Each test
 * captures operator messages with TOperatorMessageCapture, so it checks both the values produced
 * and the exact words shown to the operator. Validation and reading are tied together: every case
 * that validates is then read line by line and must raise no message. TDecimalSeparatorGuard fixes
 * the system decimal separator wherever a message prints a number.
 */
#include "segments/SegmentProgram.h"

#include "base/OperatorMessage.h"
#include "segments/DecimalSeparatorGuard.h"

#include <gtest/gtest.h>

namespace {

// Six CRLF-separated lines of time, setpoint, type and optional note. The last line has no line
// break and only the second carries a note, so both forms are covered; SegmentCount gives 6 for
// it.
const QString kProgramText = QStringLiteral("1 100 Ramp\r\n2 100 Step Some_random_comment\r\n2.5 30 Ramp\r\n"
                                            "3 50 Step\r\n3.5 30 Step\r\n4 0 Ramp");

// A record whose every field differs from anything a read would produce.
TSegment Untouched() {
    // The failure cases compare against 77, 88, "caller", 99 and "caller note" to tell which
    // fields a failed read wrote and which it left alone.
    TSegment s;
    s.Time = 77;
    s.Setpoint = 88;
    s.aType = QStringLiteral("caller");
    s.Index = 99;
    s.Note = QStringLiteral("caller note");
    return s;
}

// A CRLF pair counts as one break, but a lone CR or LF each counts too, so "a\rb\nc" has 3 lines.
// A final break adds no line ("1 0 Step\r\n" gives 1), while a blank line between breaks does
// ("a\n\nb" gives 3, "a\r\n\r\n" gives 2).
TEST(SegmentCount, CountsLinesWhateverTheLineBreak) {
    const struct {
        const char* text;
        int count;
    } cases[] = {{"", 0},        {"1 0 Step", 1}, {"1 0 Step\r\n", 1}, {"a\r\nb", 2},
                 {"a\rb\nc", 3}, {"a\n\nb", 3},   {"\r\n", 1},         {"a\r\n\r\n", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(SegmentCount(QString::fromLatin1(c.text)), c.count) << c.text;
    EXPECT_EQ(SegmentCount(kProgramText), 6);
}

TEST(ReadSegment, ReadsFieldsAsWritten) {
    TOperatorMessageCapture capture;
    TSegment s;
    // The index is zero-based: 1 picks the second line, with its note, and Index records that
    // position.
    ReadSegment(1, kProgramText, s);
    EXPECT_DOUBLE_EQ(s.Time, 2);
    EXPECT_DOUBLE_EQ(s.Setpoint, 100);
    EXPECT_EQ(s.aType, QStringLiteral("Step"));
    EXPECT_EQ(s.Index, 1);
    EXPECT_EQ(s.Note, QStringLiteral("Some_random_comment"));

    // The same record is reused, so every field must be overwritten rather than kept from the
    // earlier read.
    ReadSegment(2, kProgramText, s);
    EXPECT_DOUBLE_EQ(s.Time, 2.5);
    EXPECT_EQ(s.Note, QString()); // a line without a note clears the one read before

    ReadSegment(0, QStringLiteral("0.5 20 ramp"), s);
    EXPECT_EQ(s.aType, QStringLiteral("ramp")); // letter case kept
    EXPECT_TRUE(capture.Messages().isEmpty());
}

// Splitting tolerates runs of blanks and tabs and a trailing control character. A quoted field may
// hold blanks, a doubled quote reads as one quote, and an unclosed quote runs to the end of the
// line. Index is set to 0 in every case.
TEST(ReadSegment, SplitsLenientlyAndReadsQuotedFields) {
    TOperatorMessageCapture capture;
    const struct {
        const char* line;
        double time, setpoint;
        const char *type, *note;
    } cases[] = {
        {"1  50 Step", 1, 50, "Step", ""},
        {"\t 1\t50 Step  \x01", 1, 50, "Step", ""},
        {"1 50 Step a b", 1, 50, "Step", ""}, // a fifth field drops the note too
        {"1 50 \"St\"\"ep\" \"two words\"", 1, 50, "St\"ep", "two words"},
        {"1 50 Step \"open", 1, 50, "Step", "open"},
    };
    for (const auto& c : cases) {
        TSegment s = Untouched();
        ReadSegment(0, QString::fromLatin1(c.line), s);
        EXPECT_DOUBLE_EQ(s.Time, c.time) << c.line;
        EXPECT_DOUBLE_EQ(s.Setpoint, c.setpoint) << c.line;
        EXPECT_EQ(s.aType, QString::fromLatin1(c.type)) << c.line;
        EXPECT_EQ(s.Note, QString::fromLatin1(c.note)) << c.line;
        EXPECT_EQ(s.Index, 0);
    }
    EXPECT_TRUE(capture.Messages().isEmpty());
}

// The final CRLF makes no fourth line, so index 3 gets the not-found record: -1 values, "ID not
// found" as type and an empty note, with no message.
TEST(ReadSegment, IndexPastTheEndGivesTheMissingLineRecord) {
    TOperatorMessageCapture capture;
    TSegment s = Untouched();
    ReadSegment(3, QStringLiteral("1 10 Step\r\n2 20 Step\r\n3 30 Step\r\n"), s);
    EXPECT_DOUBLE_EQ(s.Time, -1);
    EXPECT_DOUBLE_EQ(s.Setpoint, -1);
    EXPECT_EQ(s.aType, QStringLiteral("ID not found"));
    EXPECT_EQ(s.Index, -1);
    EXPECT_EQ(s.Note, QString());
    EXPECT_TRUE(capture.Messages().isEmpty());
}

// A failed read shows one message and writes fields only up to the failing one: the time first,
// then the setpoint, so "5 abc Step" keeps 5 and 88. Type, Index and Note keep the caller's values
// in every case. "1,5" fails at the time because a comma is not read as a decimal point, and index
// 1 of the text with a blank second line fails rather than giving the not-found record.
TEST(ReadSegment, FailureShowsMessageAndKeepsUnreadFields) {
    const struct {
        int index;
        const char* text;
        double time, setpoint; // expected after the failure
    } cases[] = {
        {-1, "1 10 Step", 77, 88}, // negative index reads nothing
        {0, "abc 10 Step", 77, 88},
        {0, "5 abc Step", 5, 88}, // the time was read before the setpoint failed
        {0, "5 60", 5, 60},       // no type word
        {1, "1 10 Step\r\n\r\n", 77, 88},
        {0, "1,5 10 Step", 77, 88},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so each case's messages are checked alone.
        TOperatorMessageCapture capture;
        TSegment s = Untouched();
        ReadSegment(c.index, QString::fromLatin1(c.text), s);
        EXPECT_EQ(capture.Messages(), QStringList{QStringLiteral("Failed to read segment")}) << c.text;
        EXPECT_DOUBLE_EQ(s.Time, c.time) << c.text;
        EXPECT_DOUBLE_EQ(s.Setpoint, c.setpoint) << c.text;
        EXPECT_EQ(s.aType, QStringLiteral("caller")) << c.text;
        EXPECT_EQ(s.Index, 99) << c.text;
        EXPECT_EQ(s.Note, QStringLiteral("caller note")) << c.text;
    }
}

// Returning true does not mean silence: "1e-3" and a trailing tab pass with a character warning
// only. Unlike ReadSegment, the validator wants exactly the expected fields, so a doubled blank
// fails with "Invalid element count". The type is accepted in any letter case, and a setpoint of
// 100.5 or 150 and a time of -1 are out of bounds. Messages from later lines are added after
// earlier ones, and the setpoint message has no blank after its colon.
TEST(ValidateSegmentProgram, ReportsFirstProblemInExactWords) {
    // The bounds messages print numbers with the system separator, so it is fixed to a point for
    // "100.5".
    TDecimalSeparatorGuard guard(QLatin1Char('.'));
    const struct {
        const char* program;
        bool valid;
        QStringList messages;
    } cases[] = {
        {"", true, {}},
        {"0.5 20 ramp", true, {}},
        {"1 50 Step \r\n2 60 RAMP note\r\n", true, {}}, // trailing blank of an empty note
        {"2 50 Step\r\n1 50 Step", true, {}},           // order is not checked
        {"1e-3 50 Step", true, {"Invalid character: -"}},
        {"1  50 Step", false, {"Invalid element count"}},
        {"1 50 Step a b", false, {"Invalid element count"}},
        {"1 50  Step", false, {"Invalid element count"}},
        {"1 50 Step\r\n\r\n2 60 Step", false, {"Invalid element count"}},
        {"1 50 Jump", false, {"Invalid S/R"}},
        {"1,5 50 Step", false, {"Invalid character: ,", "Invalid time format"}},
        {"-1 50 Step", false, {"Invalid character: -", "Time out of bounds: -1"}},
        {"5 100.5 Step", false, {"Setpoint out of bounds:100.5"}},
        {"1 x Step\r\n2 150 Step", false, {"Invalid setpoint format", "Setpoint out of bounds:150"}},
        // An unreadable time keeps the previous line's, which is in range.
        {"3 50 Step\r\nx 60 Step", false, {"Invalid time format"}},
        {"1 50 Step\t", true, {"Invalid character: \t"}}, // warned about, then trimmed
    };
    for (const auto& c : cases) {
        TOperatorMessageCapture capture;
        const QString program = QString::fromLatin1(c.program);
        EXPECT_EQ(ValidateSegmentProgram(program), c.valid) << c.program;
        EXPECT_EQ(capture.Messages(), c.messages) << c.program;
        if (c.valid) {
            // What validates always reads without a message.
            capture.Clear();
            // Each line up to SegmentCount is read, so any program the validator accepts must also
            // read without the "Failed to read segment" message.
            for (int i = 0; i < SegmentCount(program); ++i) {
                TSegment s;
                ReadSegment(i, program, s);
            }
            EXPECT_TRUE(capture.Messages().isEmpty()) << c.program;
        }
    }
}

// Each foreign character gets its own warning, repeats included, and a character outside the
// 16-bit range is named whole rather than as two halves. Warnings alone keep the result true.
TEST(ValidateSegmentProgram, OneWarningPerForeignCharacter) {
    TOperatorMessageCapture capture;
    EXPECT_TRUE(ValidateSegmentProgram(QStringLiteral("1 50 Step a-b\r\n2 60 Step x\U0001F600-")));
    EXPECT_EQ(capture.Messages(),
              QStringList({"Invalid character: -", QStringLiteral("Invalid character: \U0001F600"),
                           "Invalid character: -"}));
}

TEST(ValidateSegmentProgram, BoundsMessagesUseTheSystemSeparator) {
    // With a comma as system separator, 100.5 in the program is still read with a point but
    // printed as "100,5" in the message.
    TDecimalSeparatorGuard guard(QLatin1Char(','));
    TOperatorMessageCapture capture;
    EXPECT_FALSE(ValidateSegmentProgram(QStringLiteral("5 100.5 Step")));
    EXPECT_EQ(capture.Messages(), QStringList{QStringLiteral("Setpoint out of bounds:100,5")});
}

TEST(SegmentList, RowsShowFieldsAsWrittenAndNotesWithBlanks) {
    TOperatorMessageCapture capture;
    // The list starts with a stale row, which the fill replaces, so six rows remain.
    TSegmentList list{{QStringLiteral("old"), {}}};
    // The extra final CRLF adds no row. Caption holds the time; SubItems hold setpoint, type and,
    // only when present, the note with underscores shown as blanks.
    SegmentsToListView(kProgramText + QStringLiteral("\r\n"), list);
    ASSERT_EQ(list.size(), 6);
    EXPECT_EQ(list[0].Caption, QStringLiteral("1"));
    EXPECT_EQ(list[0].SubItems, QStringList({"100", "Ramp"}));
    EXPECT_EQ(list[1].SubItems, QStringList({"100", "Step", "Some random comment"}));
    EXPECT_EQ(list[2].Caption, QStringLiteral("2.5"));
    EXPECT_TRUE(capture.Messages().isEmpty());
    // The list gives back the same program.
    EXPECT_EQ(ListViewToSegments(list), kProgramText);
}

// The second line lacks its type, so filling stops there: the first row stays, the third line is
// never read, and a single program-level message is shown.
TEST(SegmentList, ShortLineStopsFillingAndKeepsEarlierRows) {
    TOperatorMessageCapture capture;
    TSegmentList list;
    SegmentsToListView(QStringLiteral("1 10 Step\r\n2 20\r\n3 30 Step"), list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].Caption, QStringLiteral("1"));
    EXPECT_EQ(capture.Messages(), QStringList{QStringLiteral("Failed to read segment program")});
}

// Rows are joined with CRLF in list order with no final break. Notes pass through the note
// sanitizing: blanks become underscores and '-' and '.' are dropped. An empty list gives an empty
// text, and an empty note sub-item leaves "Step " with its trailing blank, which validation
// accepts.
TEST(SegmentList, RowsBecomeTextInListOrderWithSanitizedNotes) {
    const TSegmentList list{{QStringLiteral("2"), {"30", "Ramp"}},
                            {QStringLiteral("1"), {"100", "Step", "my note"}},
                            {QStringLiteral("3"), {"0", "Step", "pre-mix 2.5 %"}}};
    EXPECT_EQ(ListViewToSegments(list),
              QStringLiteral("2 30 Ramp\r\n1 100 Step my_note\r\n3 0 Step premix_25_%"));
    EXPECT_EQ(ListViewToSegments({}), QString());
    // A row from the editor with an empty note keeps its trailing blank inside the text.
    EXPECT_EQ(
        ListViewToSegments({{QStringLiteral("1"), {"5", "Step", ""}}, {QStringLiteral("2"), {"6", "Step"}}}),
        QStringLiteral("1 5 Step \r\n2 6 Step"));
}

} // namespace
