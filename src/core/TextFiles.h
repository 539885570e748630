#pragma once

#include "base/DateTime.h"

#include <QByteArray>
#include <QFileDevice>
#include <QSet>
#include <QString>

// Writes the whole file or nothing: the data goes to a temporary file that replaces the
// target only once it is complete, so a crash or a full disk never leaves a truncated file in
// place of a good one. Creates the folder when it is missing. On failure Error says why.
bool WriteFileAtomically(const QString& Path, const QByteArray& Data, QString& Error);

// The path for FileName in Folder that a run may write: the name itself when it is free or
// one of the run's own files (OwnFiles), otherwise "<name> (2).<ext>", "(3)", ... so that a
// file that an earlier run left is never replaced.
QString RunOwnPath(const QString& Folder, const QString& FileName, const QSet<QString>& OwnFiles);

// Writes all of Data to a file opened unbuffered; on failure Error names the system's reason
// (such as "No space left on device").
bool WriteAll(QFileDevice& File, const QByteArray& Data, QString& Error);

// Reads a whole file; on failure Error says why.
bool ReadWholeFile(const QString& Path, QByteArray& Data, QString& Error, qint64 MaxBytes);

// "yyyy-mm-dd hh_mm log <Suffix>.txt", local time.
QString DataLogFileName(TDateTime Time, const QString& Suffix);
// "YYYY-MM-DD HH-MM <port> <type name>.txt", local time, with characters that cannot stand in
// a file name (such as the "/" of "/dev/pts/4") replaced by "_".
QString SegmentProgramFileName(TDateTime Time, const QString& Port, const QString& TypeName);
// Replaces path separators, the characters Windows refuses in names and control characters.
QString FileNameSafe(const QString& Name);
