#include "core/DataLogFiles.h"

#include "core/TextFiles.h"

#include <QDir>
#include <QFile>

bool TDataLogFiles::Save(const TDataTable& Table, const QString& FileName, bool Periodic, QString& Path,
                         QString& Error) {
    Path = RunOwnPath(fFolder, FileName, fOwnFiles);
    Error.clear();
    if (Periodic) {
        if (AppendAndRename(Table, Path, Error))
            return true;
        if (!Error.isEmpty())
            return false;
    }
    if (!WriteWhole(Table, Path, Error))
        return false;
    if (Periodic)
        fPeriodic = {Path, Table.LineCount(), QFile(Path).size(), Table.Generation()};
    return true;
}

bool TDataLogFiles::WriteWhole(const TDataTable& Table, const QString& Path, QString& Error) {
    if (!WriteFileAtomically(Path, Table.FileText(), Error))
        return false;
    fOwnFiles.insert(Path);
    return true;
}

bool TDataLogFiles::AppendAndRename(const TDataTable& Table, const QString& Path, QString& Error) {
    const TPeriodic previous = fPeriodic;
    if (previous.Path.isEmpty() || previous.Generation != Table.Generation() ||
        previous.Lines > Table.LineCount())
        return false;
    // Unbuffered, so that a failed write leaves nothing behind to be flushed later and the
    // file can be cut back to its last good size.
    QFile file(previous.Path);
    if (!file.exists() || file.size() != previous.Bytes ||
        !file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false; // changed or gone behind our back: start a whole file
    const QByteArray tail = Table.FileText(previous.Lines);
    if (!WriteAll(file, tail, Error)) {
        if (!file.resize(previous.Bytes))
            fPeriodic = {}; // a partial line stays at its end: the next save starts a new file
        return false;
    }
    file.close();
    fPeriodic.Lines = Table.LineCount();
    fPeriodic.Bytes = previous.Bytes + tail.size();
    if (Path == previous.Path)
        return true;
    // The target is free or one of this run's own older files, which this one supersedes.
    if (QFile::exists(Path) && !QFile::remove(Path)) {
        Error = QStringLiteral("cannot replace %1").arg(QDir::toNativeSeparators(Path));
        return false;
    }
    QFile renamed(previous.Path);
    if (!renamed.rename(Path)) {
        // The data is safe under the previous name; the next save tries again.
        Error = QStringLiteral("cannot rename %1: %2")
                    .arg(QDir::toNativeSeparators(previous.Path), renamed.errorString());
        return false;
    }
    fOwnFiles.remove(previous.Path);
    fOwnFiles.insert(Path);
    fPeriodic.Path = Path;
    return true;
}
