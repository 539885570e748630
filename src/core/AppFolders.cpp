/*
 * Decides where the "Segment Programs" and "Logs" folders lie. The base folder is an explicit one
 * when given. Otherwise it is the program's folder if that is writable and not a system folder,
 * and else the user's data location. Create makes whichever of the two folders are missing.
 */
#include "core/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

TAppFolders::TAppFolders(const QString& Base) : fBase(Base.isEmpty() ? DefaultBaseFolder() : Base) {
    // True only when no base was given and the choice fell away from the program folder. An
    // explicit base never counts as the user data folder.
    fInUserDataFolder = Base.isEmpty() && fBase != QCoreApplication::applicationDirPath();
}

QString TAppFolders::SegmentPrograms() const {
    return QDir(fBase).filePath(QStringLiteral("Segment Programs"));
}

QString TAppFolders::Logs() const {
    return QDir(fBase).filePath(QStringLiteral("Logs"));
}

void TAppFolders::Create() const {
    for (const QString& folder : {SegmentPrograms(), Logs()}) {
        if (!QFileInfo::exists(folder))
            QDir().mkpath(folder);
    }
}

QString TAppFolders::DefaultBaseFolder() {
    return ChooseBaseFolder(QCoreApplication::applicationDirPath(), UserDataFolder());
}

QString TAppFolders::ChooseBaseFolder(const QString& ProgramFolder, const QString& UserFolder) {
    // A program in /usr/bin goes to the user folder; one run from a writable build folder keeps
    // its own folder.
    if (!ProgramFolder.isEmpty() && QFileInfo(ProgramFolder).isWritable() && !IsSystemFolder(ProgramFolder))
        return ProgramFolder;
    return UserFolder;
}

bool TAppFolders::IsSystemFolder(const QString& Folder) {
    const QString path = QDir::cleanPath(QFileInfo(Folder).absoluteFilePath());
#ifdef PELORIX_INSTALL_BINDIR
    if (path == QDir::cleanPath(QStringLiteral(PELORIX_INSTALL_BINDIR)))
        return true;
#endif
    for (const char* system : {"/usr", "/bin", "/sbin", "/opt"}) {
        const QString root = QString::fromLatin1(system);
        // The match requires a '/' after the root, so "/optical" does not count as lying under
        // "/opt".
        if (path == root || path.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

QString TAppFolders::UserDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
