#pragma once

#include "base/DateTime.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// One data column of the CSV log: the device it comes from and the unit of its values.
struct TDataCsvColumn {
    QString Port;
    QString DeviceName;
    QString Unit;
    bool operator==(const TDataCsvColumn&) const = default;
};

// The data rows of a run as a CSV file (RFC 4180) that spreadsheets and scripts read: one
// header line ("Time", then "<port> <device name> [<unit>]" per device), then one line per
// data row with the local time in ISO 8601 with its UTC offset and the values with a point as
// decimal separator. Each row is appended and flushed on its own, so a crash loses at most
// the row being written. A run's file ends when its columns change (a device is configured or
// given another unit, a search replaces the devices); the next row starts a new file.
class TDataCsvLog {
public:
    explicit TDataCsvLog(const QString& Folder);

    // Appends one row, starting a new file first when there is none or the columns changed.
    // Values holds one value per column (a value that is not finite stays empty). False with
    // Error when the file cannot be created or written; the next row tries again.
    bool AppendRow(TDateTime Time, const QList<TDataCsvColumn>& Columns, const QList<double>& Values,
                   QString& Error);
    // Ends the current file: the next row starts a new one.
    void Close();
    // The file being written; empty before the first row.
    QString FilePath() const { return fFile.fileName(); }

    // "yyyy-mm-dd hh_mm_ss data.csv", local time.
    static QString FileName(TDateTime Time);
    static QString HeaderLine(const QList<TDataCsvColumn>& Columns);
    // A field quoted when it holds a comma, a quote or a line break (quotes doubled).
    static QString Field(const QString& Text);
    // "2024-07-31T14:05:03+02:00".
    static QString TimeStamp(TDateTime Time);
    // Shortest text that reads back to the same double, with a point; empty when not finite.
    static QString Number(double Value);

private:
    bool Open(TDateTime Time, const QList<TDataCsvColumn>& Columns, QString& Error);
    // Hands the written bytes to the system, so that a crash loses at most the row being written.
    bool Flush(QString& Error);

    QString fFolder;
    QFile fFile;
    QList<TDataCsvColumn> fColumns;
};
