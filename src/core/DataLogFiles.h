#pragma once

#include "core/DataTable.h"

#include <QSet>
#include <QString>

// The data log files of one run in one folder. A forced save writes the whole table to its own
// file, atomically. A periodic save supersedes the run's previous periodic file as long as that
// file's lines are still the start of the table: only the new lines are appended to it, and it
// is then renamed to the new minute's name. So the disk written per minute follows that
// minute's rows and the disk held follows the table, while every file still holds the whole
// table as of its time. A kill at any moment leaves each file whole up to its last complete
// line. A name taken by a file this run did not write (an earlier run's) is never replaced:
// the file gets a numbered name beside it instead.
class TDataLogFiles {
public:
    explicit TDataLogFiles(QString Folder) : fFolder(std::move(Folder)) {}

    // Writes Table as FileName in the folder (or the numbered name beside it). Path is the file
    // written or attempted; on failure Error says why and an existing file keeps its content.
    bool Save(const TDataTable& Table, const QString& FileName, bool Periodic, QString& Path, QString& Error);

    // The file this run's periodic saves currently grow, or empty.
    QString PeriodicFile() const { return fPeriodic.Path; }

private:
    struct TPeriodic {
        QString Path;
        qsizetype Lines = 0;
        qint64 Bytes = 0;
        quint64 Generation = 0;
    };
    bool WriteWhole(const TDataTable& Table, const QString& Path, QString& Error);
    // False with an empty Error when the previous file cannot be continued (the caller then
    // writes a whole file); false with Error when continuing it failed.
    bool AppendAndRename(const TDataTable& Table, const QString& Path, QString& Error);

    QString fFolder;
    QSet<QString> fOwnFiles; // paths this run wrote that still exist under that name
    TPeriodic fPeriodic;
};
