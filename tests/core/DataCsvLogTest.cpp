/*
 * Tests the CSV data log, where the core appends each data row to one CSV file per run in the logs
 * folder, headed by a time column and one column per device. The fixture attaches two idle
 * controller threads and makes each row by moving the fake clock, writing a frame into each thread
 * and calling the engine tick. Files are read back through a small RFC 4180 reader and, where
 * python3 is found, through Python's csv module. The static helpers Field, Number and TimeStamp
 * are checked on their own, the time stamp under two time zones set through TZ.
 */
#include "CoreFixture.h"
#include "common/ChildProcess.h"

#include <QFile>
#include <QStandardPaths>
#include <cmath>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// An RFC 4180 reader, the way a spreadsheet takes a CSV file apart: fields split at commas,
// records at CR LF, quoted fields may hold commas, doubled quotes and line breaks.
QList<QStringList> ReadCsv(const QString& text) {
    // Parser state: the finished records, the record being built, the field being built, and
    // whether the scan is inside quotes.
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character and the index skips the
            // second, so "say ""hi""" reads as say "hi".
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                // A lone quote ends the quoted part; any characters after it still join the same
                // field.
                quoted = false;
            } else {
                // Commas and CR LF inside quotes are kept as field text, not taken as separators.
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record.append(field);
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Text left over after the loop means the file did not end in CR LF; that partial record fails
    // the test and is not returned.
    EXPECT_TRUE(field.isEmpty() && record.isEmpty()) << "the last record has no CR LF";
    return records;
}

QString ReadFile(const QString& path) {
    QFile file(path);
    // An unreadable file yields an empty string, so the comparisons fail instead of reading stale
    // text.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class DataCsv : public TCoreFixture {
protected:
    void SetUp() override { Start(); }
    QStringList CsvFiles() const {
        return QDir(Core.Folders().Logs()).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    }
    // One data row of two controllers: COMX delivers X g/min, COMY Y g/min (full scale 1).
    void Row2(double x, double y) {
        // Four seconds per row puts the first row at 14:05:04 and the second at 14:05:08, the
        // stamps the tests expect.
        Clock.AdvanceSeconds(4);
        // Full scale is 1 g/min at 64000 counts, so 0.5 becomes 32000 counts and reads back as 0.5
        // g/min.
        Frame(fX, x * 64000);
        Frame(fY, y * 64000);
        Core.TimerEngineTimer();
    }
    void TwoControllers() {
        fX = AttachIdleMFCThread(QStringLiteral("COMX"));
        fY = AttachIdleMFCThread(QStringLiteral("COMY"));
        ShowGrams(QStringLiteral("COMX"));
        ShowGrams(QStringLiteral("COMY"));
        // A role with a comma and quotes forces the header cell to be quoted, with its quotes
        // doubled.
        Row(QStringLiteral("COMY")).NameRole = QStringLiteral("Anode, \"dry\" side");
    }
    TMFCThread* fX = nullptr;
    TMFCThread* fY = nullptr;
};

TEST_F(DataCsv, EveryDataRowIsAppendedToTheRunsFileAsItComes) {
    TwoControllers();
    Row2(0.5, 0.25);
    // The file is named after the local time of its first row, with underscores where the time has
    // colons.
    ASSERT_EQ(CsvFiles(), QStringList{QStringLiteral("2024-07-31 14_05_04 data.csv")});
    const QString path = QDir(Core.Folders().Logs()).filePath(CsvFiles().first());
    EXPECT_EQ(Core.DataCsv().FilePath(), path);
    // The six-character UTC offset, such as +02:00, comes from TimeStamp itself, so the
    // expectation holds in whatever zone the test runs.
    const QString offset = TDataCsvLog::TimeStamp(LocalTime(2024, 7, 31, 14, 5, 4)).right(6);
    // Written through at once: a crash now keeps this row.
    EXPECT_EQ(ReadFile(path),
              QStringLiteral("Time,COMX Virtual Demo [g/min],\"COMY Anode, \"\"dry\"\" side [g/min]\"\r\n"
                             "2024-07-31T14:05:04") +
                  offset + QStringLiteral(",0.5,0.25\r\n"));

    Row2(0.125, 1);
    const QList<QStringList> records = ReadCsv(ReadFile(path));
    // The header plus the two rows.
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[1].size(), 3);
    EXPECT_EQ(records[2], (QStringList{QStringLiteral("2024-07-31T14:05:08") + offset, "0.125", "1"}));
    EXPECT_EQ(records[0][2], QStringLiteral("COMY Anode, \"dry\" side [g/min]"));
    EXPECT_EQ(CsvFiles().size(), 1);
}

TEST_F(DataCsv, OtherColumnsOrANewSearchStartANewFile) {
    TwoControllers();
    Row2(0.5, 0.25);
    // A new unit changes the header, so the next row opens a second file named after its own
    // second instead of appending under the old header.
    Row(QStringLiteral("COMX")).FlowUnitUser.Name = QStringLiteral("mln/min");
    Row2(0.5, 0.25);
    ASSERT_EQ(CsvFiles(), (QStringList{"2024-07-31 14_05_04 data.csv", "2024-07-31 14_05_08 data.csv"}));
    const QList<QStringList> second =
        ReadCsv(ReadFile(QDir(Core.Folders().Logs()).filePath(CsvFiles().last())));
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second[0][1], QStringLiteral("COMX Virtual Demo [mln/min]"));

    // A file of an earlier run that began in the same second is never continued.
    TDataCsvLog other(Core.Folders().Logs());
    QString error;
    // A second log object whose first row falls in the same second finds the core's file already
    // there and takes the " (2)" name.
    ASSERT_TRUE(other.AppendRow(LocalTime(2024, 7, 31, 14, 5, 8), {{"COMZ", "", "g/min"}}, {1.0}, error));
    EXPECT_TRUE(other.FilePath().endsWith(QStringLiteral("2024-07-31 14_05_08 data (2).csv")));
}

TEST_F(DataCsv, AFileThatCannotBeWrittenIsReportedOnce) {
    // With a plain file where the logs folder should be, every attempt to create the CSV file
    // fails.
    ASSERT_TRUE(QDir(Core.Folders().Logs()).removeRecursively());
    QFile blocker(Core.Folders().Logs()); // a plain file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TwoControllers();
    Row2(0.5, 0.25);
    Row2(0.5, 0.25);
    EXPECT_EQ(Core.MemoData().LineCount(), 6); // the data table goes on
    // Two rows fail to append, yet only one failure line reaches the log.
    EXPECT_EQ(View.Log.filter(QStringLiteral("Writing the CSV data log failed: ")).size(), 1);
}

// Quotes are added only for commas, quotes or line breaks, and an empty text stays an empty field.
TEST(DataCsvFormat, FieldsTimeStampsAndNumbers) {
    const struct {
        const char* text;
        const char* field;
    } fields[] = {{"COMX", "COMX"},
                  {"a,b", "\"a,b\""},
                  {"say \"hi\"", "\"say \"\"hi\"\"\""},
                  {"two\r\nlines", "\"two\r\nlines\""},
                  {"µl/min", "µl/min"},
                  {"", ""}};
    for (const auto& f : fields)
        EXPECT_EQ(TDataCsvLog::Field(QString::fromUtf8(f.text)), QString::fromUtf8(f.field)) << f.text;

    // Each number must read back as exactly the same double, 0.1 + 0.2 among them, which differs
    // from 0.3.
    for (const double value : {0.0, 0.5, -12.25, 1e-7, 123456.789, 0.1 + 0.2})
        EXPECT_EQ(TDataCsvLog::Number(value).toDouble(), value) << value;
    // Yet the text is the shortest that round-trips, not seventeen digits.
    EXPECT_EQ(TDataCsvLog::Number(0.1), QStringLiteral("0.1"));
    // A NaN becomes an empty field.
    EXPECT_EQ(TDataCsvLog::Number(std::nan("")), QString());

    // Winter and summer time in one zone: the offset is the one in force at that moment.
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C library read the new TZ before the time stamps are made.
    tzset();
    EXPECT_EQ(TDataCsvLog::TimeStamp(LocalTime(2024, 1, 15, 9, 30, 5)),
              QStringLiteral("2024-01-15T09:30:05+01:00"));
    EXPECT_EQ(TDataCsvLog::TimeStamp(LocalTime(2024, 7, 31, 14, 5, 0)),
              QStringLiteral("2024-07-31T14:05:00+02:00"));
    qputenv("TZ", "America/New_York");
    tzset();
    EXPECT_EQ(TDataCsvLog::TimeStamp(LocalTime(2024, 1, 15, 9, 30, 5)),
              QStringLiteral("2024-01-15T09:30:05-05:00"));
    // Unsetting TZ returns later tests to the process's own zone.
    qunsetenv("TZ");
    tzset();
}

// What a script sees: Python's csv module reads the header and every row back, and each time
// stamp is an ISO 8601 time with its UTC offset.
TEST(DataCsvFormat, PythonsCsvModuleReadsTheFileBack) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "no python3 here; the C++ reader above covers the format";
    QTemporaryDir dir;
    TDataCsvLog log(dir.path());
    // Each column is port, role and unit, which the header joins as "port role [unit]".
    const QList<TDataCsvColumn> columns = {{"ttyUSB0", "Cathode, wet", "µl/min"},
                                           {"COMX", "say \"hi\"", "g/min"}};
    QString error;
    ASSERT_TRUE(log.AppendRow(LocalTime(2024, 7, 31, 14, 5, 0), columns, {0.5, 1e-7}, error))
        << qPrintable(error);
    // The NaN writes an empty cell, which the script prints as "-".
    ASSERT_TRUE(log.AppendRow(LocalTime(2024, 7, 31, 14, 5, 3), columns, {312.5, std::nan("")}, error));

    // The script fails with a non-zero exit code when a time stamp does not parse or carries no
    // UTC offset; repr prints 1e-7 as 1e-07.
    const char* script = R"(
import csv, sys, datetime
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f))
print(rows[0][1] + '|' + rows[0][2])
for row in rows[1:]:
    t = datetime.datetime.fromisoformat(row[0])
    assert t.utcoffset() is not None
    print(t.strftime('%H:%M:%S') + '|' + '|'.join(repr(float(v)) if v else '-' for v in row[1:]))
)";
    TChildProcess process;
    ASSERT_TRUE(
        process.Start(python, {QStringLiteral("-c"), QString::fromUtf8(script), log.FilePath()}, 30000))
        << process.ErrorString().toStdString();
    ASSERT_TRUE(process.WaitForFinished(30000));
    EXPECT_EQ(process.ExitCode(), 0) << process.ReadAllStandardError().toStdString();
    // Skipping empty parts drops the empty piece after the last line break.
    EXPECT_EQ(QString::fromUtf8(process.ReadAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("ttyUSB0 Cathode, wet [µl/min]|COMX say \"hi\" [g/min]"),
                           "14:05:00|0.5|1e-07", "14:05:03|312.5|-"}));
}

} // namespace
