/*
 * File helpers for the core: all-or-nothing writes, a size-bounded read, a free path for a run's
 * files, and file names built from a time, a port and a type. WriteFileAtomically creates the
 * folder, writes through an unbuffered QSaveFile with WriteAll and commits only after every byte
 * went out. ReadWholeFile refuses a file over MaxBytes twice, first by its reported size and then
 * by what it actually reads. Both name builders pass their free parts through FileNameSafe, so
 * separators in a port name or suffix become "_".
 */
#include "core/TextFiles.h"

#include "serial/PortNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// write() may take fewer bytes than asked, so it loops: 100 bytes written as 60 and then 40 take
// two calls. A result of 0 or -1 ends the loop with the device's error text.
bool WriteAll(QFileDevice& File, const QByteArray& Data, QString& Error) {
    qint64 done = 0;
    while (done < Data.size()) {
        // A write cut short reports no reason; the next one, which writes nothing, does.
        const qint64 written = File.write(Data.constData() + done, Data.size() - done);
        if (written <= 0) {
            Error = File.errorString();
            return false;
        }
        done += written;
    }
    return true;
}

bool WriteFileAtomically(const QString& Path, const QByteArray& Data, QString& Error) {
    const QString folder = QFileInfo(Path).absolutePath();
    if (!QDir().mkpath(folder)) {
        Error = QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // Unbuffered: commit() looks only at errors of write() calls, and with a buffer a small
    // file would reach the disk only in the flush inside commit(), whose failure ("No space
    // left on device") still let a short file replace the good one.
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Error = file.errorString();
        return false;
    }
    if (!WriteAll(file, Data, Error)) {
        // The temporary file is discarded, and the target keeps its previous content.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        Error = file.errorString();
        return false;
    }
    return true;
}

// For "log.txt" left by an earlier run, the result is "log (2).txt". For "data.tar.gz" the base is
// "data.tar", giving "data.tar (2).gz". Numbering starts at 2 because n == 1 is the plain name.
// The loop ends only on a path that is free or already the run's own.
QString RunOwnPath(const QString& Folder, const QString& FileName, const QSet<QString>& OwnFiles) {
    const QDir dir(Folder);
    const QFileInfo name(FileName);
    const QString base = name.completeBaseName();
    const QString extension = name.suffix().isEmpty() ? QString() : QLatin1Char('.') + name.suffix();
    for (int n = 1;; ++n) {
        const QString path =
            dir.filePath(n == 1 ? FileName : QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension));
        if (OwnFiles.contains(path) || !QFileInfo::exists(path))
            return path;
    }
}

bool ReadWholeFile(const QString& Path, QByteArray& Data, QString& Error, qint64 MaxBytes) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        Error = file.errorString();
        return false;
    }
    if (file.size() > MaxBytes) {
        Error = QStringLiteral("the file is larger than %1 bytes").arg(MaxBytes);
        return false;
    }
    // Reads one byte past the limit, so content longer than the size reported above is still
    // caught.
    Data = file.read(MaxBytes + 1);
    if (Data.size() > MaxBytes) {
        Error = QStringLiteral("the file is larger than %1 bytes").arg(MaxBytes);
        return false;
    }
    // A read that stopped on an error returns false even when the size checks passed.
    if (file.error() != QFileDevice::NoError) {
        Error = file.errorString();
        return false;
    }
    return true;
}

// Minute resolution, so two logs with the same suffix in the same minute get the same name.
QString DataLogFileName(TDateTime Time, const QString& Suffix) {
    return QDateTimeFromDateTime(Time).toString(QStringLiteral("yyyy-MM-dd hh_mm")) +
           QStringLiteral(" log ") + FileNameSafe(Suffix) + QStringLiteral(".txt");
}

QString SegmentProgramFileName(TDateTime Time, const QString& Port, const QString& TypeName) {
    return QDateTimeFromDateTime(Time).toString(QStringLiteral("yyyy-MM-dd hh-mm")) + QLatin1Char(' ') +
           FileNameSafe(PortName(Port)) + QLatin1Char(' ') + FileNameSafe(TypeName) + QStringLiteral(".txt");
}

// Only characters below 32 and those in kRefused change: "/dev/pts/4" becomes "_dev_pts_4".
// Letters outside ASCII are kept.
QString FileNameSafe(const QString& Name) {
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    QString safe = Name;
    for (QChar& c : safe) {
        if (c.unicode() < 32 || kRefused.contains(c))
            c = QLatin1Char('_');
    }
    return safe;
}
