#pragma once

#include <QByteArray>
#include <QString>

// A bare serial line on a terminal device: raw, 8 data bits, no parity (a pseudo-terminal
// forces both), the given speed and stop bits. The emulator's own tests use it rather than the program's
// drivers, so that they see exactly the bytes on the wire.
class TSerialLine {
public:
    TSerialLine() = default;
    ~TSerialLine() { Close(); }
    TSerialLine(const TSerialLine&) = delete;
    TSerialLine& operator=(const TSerialLine&) = delete;

    bool Open(const QString& path, int baudRate, int stopBits = 1);
    void Close();
    bool IsOpen() const { return fFd >= 0; }

    bool Write(const QByteArray& bytes);
    // Reads until the bytes read end with terminator, or timeoutMs passes; returns what came.
    QByteArray ReadUntil(const QByteArray& terminator, int timeoutMs);
    // Whatever arrives within timeoutMs.
    QByteArray ReadFor(int timeoutMs);
    // Write, then ReadUntil.
    QByteArray Exchange(const QByteArray& request, const QByteArray& terminator, int timeoutMs = 1500);
    // False once the far end has gone away (read gives EIO or hang-up).
    bool StillConnected();

private:
    int fFd = -1;
};

// The two instruments' reply ends.
inline const QByteArray AlicatEnd = "\r";
inline const QByteArray Psd4End = "\x03\r\n";
