#include "core/Core.h"
#include "core/TextFiles.h"

#include <QDir>

void TCore::FlowDataSave(bool ForceSave, const QString& Suffix) {
    const TDateTime now = Now();
    const bool due = !fMemoData.IsBlank() && fLastDataSave + 1.0 / MinutesPerDay < now;
    if (!ForceSave && !due)
        return;
    const QString path = QDir(fFolders.Logs()).filePath(DataLogFileName(now, Suffix));
    QString error;
    if (!WriteFileAtomically(path, fMemoData.FileText(), error))
        fView.MM(QStringLiteral("Saving the data log failed: ") + QDir::toNativeSeparators(path) +
                 QStringLiteral(": ") + error);
    // Also after a failure: the next attempt comes a minute later, not on every tick.
    fLastDataSave = now;
}
