/*
 * Tests the data table and the text file helpers: the table keeps its lines in chunks and gives
 * them back as file text with CR LF after each line, from any line on. Also checked are the row
 * prefix and cell formats, the names of data logs and segment programs, and whole-file writes that
 * replace a file or fail without touching it.
 */
#include "core/DataTable.h"

#include "CoreFixture.h"
#include "core/DataTableFormat.h"
#include "core/TextFiles.h"

#include <gtest/gtest.h>

TEST(DataTable, CountsLinesAndKnowsWhenItIsBlank) {
    TDataTable table;
    EXPECT_TRUE(table.IsBlank());
    EXPECT_EQ(table.FileText(), QByteArray());

    // Whitespace-only and empty lines are counted but leave the table blank.
    table.Append(QStringLiteral("   "));
    table.Append(QString());
    EXPECT_EQ(table.LineCount(), 2);
    EXPECT_TRUE(table.IsBlank());

    table.Append(QStringLiteral("a | b"));
    EXPECT_FALSE(table.IsBlank());
    // Embedded line breaks become lines of their own, so the count matches the text.
    table.Append(QStringLiteral("c\r\nd"));
    EXPECT_EQ(table.LineCount(), 5);
    EXPECT_EQ(table.FileText(), QByteArray("   \r\n\r\na | b\r\nc\r\nd\r\n"));

    table.Clear();
    EXPECT_EQ(table.LineCount(), 0);
    EXPECT_TRUE(table.IsBlank());
}

// Lines of every length, a few longer than a chunk: each line and every tail reads back
// whole wherever the chunks end.
TEST(DataTable, LinesAndTailsReadBackAcrossChunks) {
    TDataTable table;
    QStringList lines;
    QByteArray whole;
    QList<qsizetype> starts;
    for (int i = 0; whole.size() < 3 * TDataTable::ChunkBytes; ++i) {
        const qsizetype length = i % 2000 == 1000 ? TDataTable::ChunkBytes + i % 3 : (i * 37) % 300;
        const QString line = QString(length, QChar(u'a' + i % 26)) + QStringLiteral("µ%1").arg(i);
        table.Append(line);
        lines.append(line);
        // The byte offset of each line in the whole text, for checking the tails.
        starts.append(whole.size());
        whole += line.toUtf8() + "\r\n";
    }
    ASSERT_EQ(table.LineCount(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        ASSERT_EQ(table.Line(i), lines.at(i)) << i;
    EXPECT_EQ(table.Lines(), lines);
    // FileText(first) gives the text from that line on; first = -1 is expected to read as the
    // whole text.
    for (qsizetype first : {qsizetype(-1), qsizetype(0), qsizetype(1), lines.size() / 2, lines.size() - 1})
        EXPECT_EQ(table.FileText(first), whole.sliced(starts.at(qMax(qsizetype(0), first)))) << first;
    EXPECT_EQ(table.FileText(lines.size()), QByteArray());
}

TEST(DataTableFormat, RowPrefixAndCellWidths) {
    SetDecimalSeparator(QLatin1Char(','));
    const QString prefix = DataRowPrefix(LocalTime(2024, 7, 31, 14, 5, 7));
    EXPECT_EQ(prefix, QStringLiteral(" 2024-07-31 14:05:07 | "));
    EXPECT_EQ(DataRowCell(0.5), QStringLiteral("            0,5 | "));
    // Cells are right-aligned in 15 characters with six decimals, the separator set above, then "
    // | ".
    EXPECT_EQ(DataRowCell(12.3456789), QStringLiteral("      12,345679 | "));
    EXPECT_EQ(DataRowCell(0), QStringLiteral("            0,0 | "));
    SetDecimalSeparator(QChar());
}

TEST(TextFiles, NamesOfDataLogsAndSegmentPrograms) {
    const TDateTime t = LocalTime(2024, 7, 31, 14, 5, 59);
    // The seconds are dropped; log names put an underscore between hour and minute, program names
    // a dash, and slashes in a port become underscores.
    EXPECT_EQ(DataLogFileName(t, QStringLiteral("auto")), QStringLiteral("2024-07-31 14_05 log auto.txt"));
    EXPECT_EQ(DataLogFileName(t, QStringLiteral("StartSegmentsClick")),
              QStringLiteral("2024-07-31 14_05 log StartSegmentsClick.txt"));
    EXPECT_EQ(SegmentProgramFileName(t, QStringLiteral("COM3"), QStringLiteral("MFCA")),
              QStringLiteral("2024-07-31 14-05 COM3 MFCA.txt"));
    EXPECT_EQ(SegmentProgramFileName(t, QStringLiteral("/dev/pts/4"), QStringLiteral("Pump")),
              QStringLiteral("2024-07-31 14-05 _dev_pts_4 Pump.txt"));
    EXPECT_EQ(FileNameSafe(QStringLiteral("a\\b:c*d?e\"f<g>h|i\tj")), QStringLiteral("a_b_c_d_e_f_g_h_i_j"));
}

TEST(TextFiles, AtomicWriteReplacesWholeFilesAndReportsFailures) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder does not exist yet; the write must create it.
    const QString path = dir.filePath(QStringLiteral("new folder/file.txt"));
    QString error;
    ASSERT_TRUE(WriteFileAtomically(path, "first version, long\r\n", error)) << qPrintable(error);
    // A shorter second version leaves no tail of the first.
    ASSERT_TRUE(WriteFileAtomically(path, "second\r\n", error)) << qPrintable(error);
    QByteArray data;
    ASSERT_TRUE(ReadWholeFile(path, data, error, 1000));
    EXPECT_EQ(data, QByteArray("second\r\n"));
    // A limit of 3 bytes is below the 8-byte file, so the read fails and gives an error.
    EXPECT_FALSE(ReadWholeFile(path, data, error, 3));
    EXPECT_FALSE(error.isEmpty());

    // A folder that cannot exist: a plain file stands where it should be.
    error.clear();
    // The path runs through an existing file as if it were a folder, so the write fails and the
    // earlier file stays as it was.
    EXPECT_FALSE(WriteFileAtomically(dir.filePath(QStringLiteral("new folder/file.txt/x.txt")), "x", error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(ReadWholeFile(path, data, error, 1000));
    EXPECT_EQ(data, QByteArray("second\r\n"));
}
