#include "core/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool WriteFileAtomically(const QString& Path, const QByteArray& Data, QString& Error) {
    const QString folder = QFileInfo(Path).absolutePath();
    if (!QDir().mkpath(folder)) {
        Error = QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly)) {
        Error = file.errorString();
        return false;
    }
    if (file.write(Data) != Data.size()) {
        Error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        Error = file.errorString();
        return false;
    }
    return true;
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
    Data = file.read(MaxBytes + 1);
    if (Data.size() > MaxBytes) {
        Error = QStringLiteral("the file is larger than %1 bytes").arg(MaxBytes);
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        Error = file.errorString();
        return false;
    }
    return true;
}

QString DataLogFileName(TDateTime Time, const QString& Suffix) {
    return QDateTimeFromDateTime(Time).toString(QStringLiteral("yyyy-MM-dd hh_mm")) +
           QStringLiteral(" log ") + FileNameSafe(Suffix) + QStringLiteral(".txt");
}

QString SegmentProgramFileName(TDateTime Time, const QString& Port, const QString& TypeName) {
    return QDateTimeFromDateTime(Time).toString(QStringLiteral("yyyy-MM-dd hh-mm")) + QLatin1Char(' ') +
           FileNameSafe(Port.trimmed()) + QLatin1Char(' ') + FileNameSafe(TypeName) + QStringLiteral(".txt");
}

QString FileNameSafe(const QString& Name) {
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    QString safe = Name;
    for (QChar& c : safe) {
        if (c.unicode() < 32 || kRefused.contains(c))
            c = QLatin1Char('_');
    }
    return safe;
}
