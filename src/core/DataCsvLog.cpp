/*
 * Writes measured rows to CSV files, one file for each set of columns. AppendRow checks that there
 * is one value per column. It opens a new file through Open when none is open or when the columns
 * differ from those kept in fColumns, then writes the time and every value as one line and flushes
 * it. Open closes any current file, creates the folder, opens a fresh path with NewOnly, and
 * writes and flushes the header before it stores the columns. Close empties fColumns, so the next
 * row always goes through Open again. Field, Number and TimeStamp turn values into text.
 */
#include "core/DataCsvLog.h"

#include "base/IsoTime.h"
#include "core/TextFiles.h"

#include <QDir>
#include <charconv>
#include <cmath>

namespace {
// Every line, header and rows alike, ends in CR LF.
const QByteArray kCsvLineEnd = QByteArrayLiteral("\r\n");
}

TDataCsvLog::TDataCsvLog(const QString& Folder) : fFolder(Folder) {}

bool TDataCsvLog::AppendRow(TDateTime Time, const QList<TDataCsvColumn>& Columns, const QList<double>& Values,
                            QString& Error) {
    if (Values.size() != Columns.size()) {
        Error = QStringLiteral("%1 values for %2 columns").arg(Values.size()).arg(Columns.size());
        return false;
    }
    // The columns are compared member by member through the defaulted ==. For example, a unit that
    // changes from "sccm" to "slm" makes them differ, so the row starts a new file under a new
    // header.
    if ((!fFile.isOpen() || Columns != fColumns) && !Open(Time, Columns, Error))
        return false;
    QString line = TimeStamp(Time);
    for (double value : Values)
        line += QLatin1Char(',') + Number(value);
    const QByteArray bytes = line.toUtf8() + kCsvLineEnd;
    if (!WriteAll(fFile, bytes, Error) || !Flush(Error)) {
        Close(); // a file with a torn line gets no further rows
        return false;
    }
    return true;
}

bool TDataCsvLog::Flush(QString& Error) {
    if (fFile.flush())
        return true;
    Error = fFile.errorString();
    return false;
}

void TDataCsvLog::Close() {
    if (fFile.isOpen())
        fFile.close();
    // With fColumns empty, no later list of columns matches the stale set.
    fColumns.clear();
}

bool TDataCsvLog::Open(TDateTime Time, const QList<TDataCsvColumn>& Columns, QString& Error) {
    // Closing first means that a failure in any later step leaves no file open and fColumns empty,
    // so the next row tries Open again.
    Close();
    if (!QDir().mkpath(fFolder)) {
        Error = QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(fFolder));
        return false;
    }
    // Never continue a file of an earlier run that started in the same second.
    fFile.setFileName(RunOwnPath(fFolder, FileName(Time), {}));
    // NewOnly makes the open fail when the path already exists; Error then takes the file's own
    // error text.
    if (!fFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::NewOnly)) {
        Error = fFile.errorString();
        return false;
    }
    const QByteArray header = HeaderLine(Columns).toUtf8() + kCsvLineEnd;
    if (!WriteAll(fFile, header, Error) || !Flush(Error)) {
        // fColumns is still empty from Close above, so the next row tries another file rather than
        // writing rows under a missing header.
        fFile.close();
        return false;
    }
    // The columns are stored only after their header has been written and flushed.
    fColumns = Columns;
    return true;
}

QString TDataCsvLog::FileName(TDateTime Time) {
    return QDateTimeFromDateTime(Time).toString(QStringLiteral("yyyy-MM-dd hh_mm_ss")) +
           QStringLiteral(" data.csv");
}

QString TDataCsvLog::HeaderLine(const QList<TDataCsvColumn>& Columns) {
    QString line = QStringLiteral("Time");
    for (const TDataCsvColumn& column : Columns) {
        // For example, port "COM3", device name " MFC 1 " and unit "sccm" give "COM3 MFC 1
        // [sccm]", and a blank name gives "COM3 [sccm]".
        QString title = column.Port;
        if (!column.DeviceName.trimmed().isEmpty())
            title += QLatin1Char(' ') + column.DeviceName.trimmed();
        title += QStringLiteral(" [") + column.Unit + QLatin1Char(']');
        line += QLatin1Char(',') + Field(title);
    }
    return line;
}

QString TDataCsvLog::Field(const QString& Text) {
    static const QString kSpecial = QStringLiteral(",\"\r\n");
    bool quote = false;
    // The field is quoted if any character is a comma, a quote, CR or LF; for example, a"b,c
    // becomes "a""b,c".
    for (const QChar c : Text)
        quote = quote || kSpecial.contains(c);
    if (!quote)
        return Text;
    QString quoted = Text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString TDataCsvLog::TimeStamp(TDateTime Time) {
    return IsoLocalTime(Time);
}

QString TDataCsvLog::Number(double Value) {
    // NaN and the infinities give an empty field, which is how a value that was never delivered
    // stays blank in the row.
    if (!std::isfinite(Value))
        return {};
    char buffer[32];
    // to_chars with no format gives the shortest text that reads back to the same double, with no
    // locale, so the decimal separator is always a point.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}
