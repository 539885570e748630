#pragma once

#include <QString>

// The two working folders "Segment Programs" and "Logs" under one base folder: beside the
// executable when that folder is writable, otherwise in the user's application data folder.
class TAppFolders {
public:
    // An empty base selects DefaultBaseFolder(); tests pass a temporary folder.
    explicit TAppFolders(const QString& Base = QString());

    const QString& Base() const { return fBase; }
    QString SegmentPrograms() const;
    QString Logs() const;
    // Creates each folder only when it is missing. A folder that cannot be created is not
    // reported here: the writer that needs it reports the failure.
    void Create() const;

    static QString DefaultBaseFolder();

private:
    QString fBase;
};
