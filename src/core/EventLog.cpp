/*
 * Writes the event log to a file that is opened on the first non-empty Append. Open creates the
 * folder and names the file once, from the local time. After a failed write closes the file, the
 * same name is opened again, so a run keeps one file.
 */
#include "core/EventLog.h"

#include "base/DateTime.h"
#include "core/TextFiles.h"

#include <QDir>

bool TEventLog::Open(QString& Error) {
    if (fFile.isOpen())
        return true;
    if (!QDir().mkpath(fFolder)) {
        Error = QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(fFolder));
        return false;
    }
    // The name is set only while empty, so reopening after a failure appends to the earlier file.
    if (fFile.fileName().isEmpty()) {
        const QString name = QDateTimeFromDateTime(Now()).toString(QStringLiteral("yyyy-MM-dd hh_mm")) +
                             QStringLiteral(" events.txt");
        fFile.setFileName(RunOwnPath(fFolder, name, {}));
    }
    // Unbuffered: every line is on disk (in the system's cache) as soon as it was shown.
    if (!fFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        Error = fFile.errorString();
        return false;
    }
    return true;
}

bool TEventLog::Append(const QString& Text, QString& Error) {
    if (Text.isEmpty())
        return true;
    if (!Open(Error))
        return false;
    QByteArray data = Text.toUtf8();
    data.replace("\n", "\r\n");
    if (!WriteAll(fFile, data, Error)) {
        fFile.close(); // reopened by the next line
        return false;
    }
    return true;
}
