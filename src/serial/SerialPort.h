#pragma once

#include "serial/SerialResponse.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>

class QSerialPort;

// Writes "Initialization" to the "SerialPort" category once per run. Start-up calls it; the
// first TSerialPort calls it too, so it is never missed.
void InitializeSerialPortModule();

// One blocking request-reply exchange per call: open the port exclusively, configure it,
// discard stale input, write, wait for the reply, read once, close. No port stays open
// between calls, so several objects may name the same port as long as their exchanges do
// not overlap; an overlapping exchange fails with "Failed to setup Com port, port in use".
// Needs no event loop: worker threads call it directly. One object serves one thread at a
// time. Failures come back as Status texts, never as exceptions.
//
// Port is a name as ListComPorts gives it ("ttyUSB0") or a device path ("/dev/pts/4", or a
// symbolic link to a device); links are resolved so that every alias of a device shares
// one lock.
class TSerialPort : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Debug READ Debug WRITE SetDebug)
    Q_PROPERTY(QString DebugMSG READ DebugMSG WRITE SetDebugMSG)
    Q_PROPERTY(QString Port READ Port WRITE SetPort)
    Q_PROPERTY(
        quint32 WindowsReadLoopTimeoutMS READ WindowsReadLoopTimeoutMS WRITE SetWindowsReadLoopTimeoutMS)
    Q_PROPERTY(quint32 ReadoutTimeoutMS READ ReadoutTimeoutMS WRITE SetReadoutTimeoutMS)
    Q_PROPERTY(qint32 BaudRate READ BaudRate WRITE SetBaudRate)
    Q_PROPERTY(qint32 StopBits READ StopBits WRITE SetStopBits)
    Q_PROPERTY(qint32 Parity READ Parity WRITE SetParity)

public:
    explicit TSerialPort(QObject* aOwner = nullptr);

    // Text exchange. The message goes out unchanged (the caller adds any carriage return);
    // the reply is trimmed of leading and trailing control characters and blanks.
    TSerialResponse Send2(const QString& aMessage, bool WaitForResponse);
    TSerialResponse Send2(const QByteArray& aMessage, bool WaitForResponse);
    TSerialResponse Send2(const char* aMessage, bool WaitForResponse) {
        return Send2(QByteArray(aMessage), WaitForResponse);
    }

    // Raw-byte exchange for register-style replies; with Debug set, DebugMSG traces its steps.
    TSerialResponse SendData(const quint8* Data, quint32 dataSize, bool WaitForResponse);

    // The configuration steps of an exchange, on an open port; false when the port is not
    // open or the setting is refused.
    bool SetDCBState(QSerialPort& ComDevice);
    bool SetTimeOuts(QSerialPort& ComDevice);
    bool SetBuffers(QSerialPort& ComDevice);

    bool Debug() const { return fDebug; }
    void SetDebug(bool value) { fDebug = value; }
    QString DebugMSG() const { return fDebugMSG; }
    void SetDebugMSG(const QString& value) { fDebugMSG = value; }
    QString Port() const { return fPort; }
    void SetPort(const QString& value) { fPort = value; }
    quint32 WindowsReadLoopTimeoutMS() const { return fWindowsReadLoopTimeoutMS; }
    void SetWindowsReadLoopTimeoutMS(quint32 value) { fWindowsReadLoopTimeoutMS = value; }
    quint32 ReadoutTimeoutMS() const { return fReadoutTimeoutMS; }
    void SetReadoutTimeoutMS(quint32 value) { fReadoutTimeoutMS = value; }
    qint32 BaudRate() const { return fBaudRate; }
    void SetBaudRate(qint32 value) { fBaudRate = value; }
    qint32 StopBits() const { return fStopBits; }
    void SetStopBits(qint32 value) { fStopBits = value; }
    qint32 Parity() const { return fParity; }
    void SetParity(qint32 value) { fParity = value; }

private:
    // Read and write time-outs of an exchange, in the classic serial-driver form: a read
    // ends once the interval passes without a further byte after the first, or when the
    // total (multiplier per requested byte plus constant) has passed.
    struct TTimeouts {
        int ReadIntervalMS = 0;
        int ReadTotalMultiplierMS = 0;
        int ReadTotalConstantMS = 0;
        int WriteTotalMultiplierMS = 0;
        int WriteTotalConstantMS = 0;
    };
    enum class TReadOutcome { Ok, Failed };
    // When, on the exchange's own clock, the last byte came in from the line.
    struct TArrivals {
        QElapsedTimer Clock;
        qint64 LastByteMS = -1;
    };

    using TStep = std::function<void(int)>;

    // Opens and configures the port and discards stale input; returns the failure status
    // (port closed) or an empty text. onStep(n) is called after each step (2 to 5).
    QString OpenAndConfigure(QSerialPort& port, const TStep& onStep);
    bool WriteAll(QSerialPort& port, const QByteArray& bytes);
    // Polls until the first reply byte has been seen (then one more poll interval passes)
    // or the deadline has passed. True when bytes were seen.
    bool WaitForReply(QSerialPort& port, bool logPasses, TArrivals& arrivals);
    // One read of up to maxBytes: ends once maxBytes have come, or the read interval has
    // passed on the line without a further byte after the first, or the read total.
    TReadOutcome ReadOnce(QSerialPort& port, int maxBytes, TArrivals& arrivals, QByteArray& data);
    void AddDebugTime(int point);

    bool fDebug = false;
    QString fDebugMSG;
    QString fPort;
    quint32 fWindowsReadLoopTimeoutMS = 333;
    quint32 fReadoutTimeoutMS = 1000;
    qint32 fBaudRate = 9600;
    qint32 fStopBits = 0;
    qint32 fParity = 0;
    TTimeouts fTimeouts;
};
