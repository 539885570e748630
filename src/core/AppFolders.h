#pragma once

#include <QString>

// The two working folders "Segment Programs" and "Logs" under one base folder: beside the
// executable when that folder is writable and not a system folder, otherwise in the user's
// application data folder.
class TAppFolders {
public:
    // An empty base selects DefaultBaseFolder(); tests pass a temporary folder.
    explicit TAppFolders(const QString& Base = QString());

    const QString& Base() const { return fBase; }
    QString SegmentPrograms() const;
    QString Logs() const;
    // True when the base is the user's data folder because the program's folder could not
    // serve (an installed program).
    bool InUserDataFolder() const { return fInUserDataFolder; }
    // Creates each folder only when it is missing. A folder that cannot be created is not
    // reported here: the writer that needs it reports the failure.
    void Create() const;

    static QString DefaultBaseFolder();
    // The program's folder when the program may write there and it is not a system folder
    // (an installed program's folder is shared by every user; root could write into it),
    // otherwise UserFolder.
    static QString ChooseBaseFolder(const QString& ProgramFolder, const QString& UserFolder);
    static bool IsSystemFolder(const QString& Folder);
    static QString UserDataFolder();

private:
    QString fBase;
    bool fInUserDataFolder = false;
};
