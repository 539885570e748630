#pragma once

#include <QFile>
#include <QString>

// The run's event log: every line of the log pane, time stamps included, appended to a file in
// "Logs" named after the local time of its first line ("yyyy-mm-dd hh_mm events.txt", never
// an earlier run's file). The pane keeps only the latest lines; this is the operator's whole
// record of what happened overnight. Each line goes to the file as it comes, so a crash loses
// nothing that was shown.
class TEventLog {
public:
    explicit TEventLog(QString Folder) : fFolder(std::move(Folder)) {}

    // Appends text whose lines end in line feeds; they are written with CR LF. On failure
    // Error says why and the next call tries again.
    bool Append(const QString& Text, QString& Error);
    // The file, once the first line was written; empty before.
    QString Path() const { return fFile.fileName(); }

private:
    bool Open(QString& Error);

    QString fFolder;
    QFile fFile;
};
