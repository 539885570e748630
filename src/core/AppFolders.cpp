#include "core/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

TAppFolders::TAppFolders(const QString& Base) : fBase(Base.isEmpty() ? DefaultBaseFolder() : Base) {}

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
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (!programFolder.isEmpty() && QFileInfo(programFolder).isWritable())
        return programFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
