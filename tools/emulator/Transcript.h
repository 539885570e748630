#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

// The emulator's own clock: milliseconds since the program started.
qint64 EmulatorMs();
double EmulatorSeconds();

// Bytes as one transcript field: \r, \n, \\ and \xHH for every other control or non-ASCII byte.
QByteArray EscapeBytes(const QByteArray& bytes);

// One line per received frame and per reply, flushed at once so that a test can read the
// file while the emulator runs: "<ms since start> <path> RX|TX <escaped bytes>".
class TTranscript {
public:
    bool Open(const QString& fileName, QString& error);
    bool IsOpen() const { return fFile.isOpen(); }
    void Received(const QString& path, const QByteArray& bytes) { Write(path, "RX", bytes); }
    void Sent(const QString& path, const QByteArray& bytes) { Write(path, "TX", bytes); }

private:
    void Write(const QString& path, const char* direction, const QByteArray& bytes);
    QFile fFile;
};
