#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// A plain file standing in for a device node, and a symbolic link to it (as udev makes in
// /dev/serial/by-id), both in Folder. True when both were made.
inline bool MakeLinkedNode(const QString& Folder, const QString& Node, const QString& Link) {
    const QDir folder(Folder);
    QFile file(folder.filePath(Node));
    return file.open(QIODevice::WriteOnly) && QFile::link(folder.filePath(Node), folder.filePath(Link));
}
