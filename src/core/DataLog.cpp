#include "core/Core.h"
#include "core/TextFiles.h"

#include <QDir>
#include <QFileInfo>

QString TCore::FlowDataSave(bool ForceSave, const QString& Suffix) {
    // A file without a data row tells nobody anything (the table only ever gets its header
    // lines together with a row).
    if (fMemoData.IsBlank())
        return {};
    const TMonotonicTime now = MonotonicNow();
    const bool due = fLastDataSave + 1.0 / MinutesPerDay < now;
    if (!ForceSave && !due)
        return {};
    // Only the engine's own minute saves are periodic; every forced save gets a file of its own.
    QString path;
    QString error;
    if (!fDataLogFiles.Save(fMemoData, DataLogFileName(Now(), Suffix), !ForceSave, path, error))
        fView.MM(QStringLiteral("Saving the data log failed: ") + QDir::toNativeSeparators(path) +
                 QStringLiteral(": ") + error);
    // Also after a failure: the next attempt comes a minute later, not on every tick.
    fLastDataSave = now;
    return path;
}

void TCore::SaveGraphBeside(const QString& DataLogPath) {
    if (DataLogPath.isEmpty())
        return;
    const QFileInfo log(DataLogPath);
    const QString path = log.dir().filePath(log.completeBaseName() + QStringLiteral(".png"));
    QString error;
    if (!fView.SaveGraphPicture(path, error))
        fView.MM(QStringLiteral("Saving the graph picture failed: ") + QDir::toNativeSeparators(path) +
                 QStringLiteral(": ") + error);
}

void TCore::EventLogAppend(const QString& Text) {
    FeedLogText(Text);
    QString error;
    if (fEventLog.Append(Text, error)) {
        fEventLogFailing = false;
        return;
    }
    if (fEventLogFailing)
        return;
    fEventLogFailing = true; // the report itself goes to the event log and fails there silently
    fView.MM(QStringLiteral("Writing the event log failed: ") + QDir::toNativeSeparators(fEventLog.Path()) +
             QStringLiteral(": ") + error);
}
