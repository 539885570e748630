/*
 * Carries out one blocking exchange on a serial port per call. Send2 and SendData share one
 * sequence. OpenAndConfigure opens the resolved device and applies the line settings, time-outs
 * and buffer size, then WriteAll waits for the output to drain within the write limit. After that,
 * WaitForReply polls until a reply starts or the readout deadline passes, and ReadOnce gathers the
 * reply under the read time-outs. One TArrivals clock, started before the wait, is shared by
 * WaitForReply and ReadOnce, so the read's interval counts from the last byte seen while waiting.
 * The QSerialPort is local to each call.
 */
#include "serial/SerialPort.h"

#include "base/LogCategories.h"
#include "serial/ExchangeText.h"
#include "serial/PortNames.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>
#include <QTime>
#include <algorithm>
#include <mutex>

namespace {

// These are the upper bounds of one read. A raw reply of at most 256 bytes always fits the 256
// entries of rArray.
constexpr int kTextReadMaxBytes = 80;
constexpr int kRawReadMaxBytes = 256;
constexpr qint64 kQueueSizeBytes = 4096;

const QString kStatusSetup = QStringLiteral("Failed to setup Com port, port in use");
const QString kStatusTimeouts = QStringLiteral("Failed to setup Com port timeouts");
const QString kStatusBuffers = QStringLiteral("Failed to setup Com port buffer size");
const QString kStatusWrite = QStringLiteral("Failed to write to Com port");
const QString kStatusRead = QStringLiteral("Failed to read from Com port");
const QString kStatusTextTimeout = QStringLiteral("Timeout while waiting for response, exiting");
const QString kStatusRawTimeout = QStringLiteral("Timeout while waiting for response");
const QString kStatusNoWait = QStringLiteral("Exit read/write without waiting for reply");
const QString kStatusRawUnknown = QStringLiteral("Unknown problem reading serial port");

void Log(const QString& line) {
    qCDebug(lcSerialPort).noquote() << line;
}

// A pseudo-terminal or an adapter without modem lines refuses DTR and RTS requests; that does
// not keep the line from working.
bool ModemLineSet(QSerialPort& port, bool ok) {
    if (ok)
        return true;
    const bool harmless = port.error() == QSerialPort::UnsupportedOperationError;
    port.clearError();
    return harmless;
}

void SleepMS(qint64 ms) {
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

// Takes in what the line delivers within waitMS (0: only what is there) and notes when it came.
bool TakeInBytes(QSerialPort& port, qint64 waitMS, qint64& lastByteMS, const QElapsedTimer& clock) {
    const bool got = port.waitForReadyRead(int(waitMS));
    // LastByteMS moves only when bytes arrived, so ReadOnce's interval counts from the latest real
    // arrival.
    if (got)
        lastByteMS = clock.elapsed();
    return got;
}

} // namespace

void InitializeSerialPortModule() {
    static std::once_flag once;
    // call_once writes the line only once, even when several threads create their first
    // TSerialPort at the same moment.
    std::call_once(once, [] { LogInitialization(lcSerialPort()); });
}

TSerialPort::TSerialPort(QObject* aOwner) : QObject(aOwner) {
    InitializeSerialPortModule();
}

bool TSerialPort::SetDCBState(QSerialPort& ComDevice) {
    if (!ComDevice.isOpen())
        return false;
    QSerialPort::Parity parity;
    // Parity codes 0 to 4 mean none, odd, even, mark and space. Any other code fails the setup
    // instead of falling back to a default.
    switch (fParity) {
    case 0:
        parity = QSerialPort::NoParity;
        break;
    case 1:
        parity = QSerialPort::OddParity;
        break;
    case 2:
        parity = QSerialPort::EvenParity;
        break;
    case 3:
        parity = QSerialPort::MarkParity;
        break;
    case 4:
        parity = QSerialPort::SpaceParity;
        break;
    default:
        return false;
    }
    QSerialPort::StopBits stopBits;
    // Stop-bit codes 0, 1 and 2 mean one, one and a half, and two stop bits. Other codes fail the
    // setup.
    switch (fStopBits) {
    case 0:
        stopBits = QSerialPort::OneStop;
        break;
    case 1:
        stopBits = QSerialPort::OneAndHalfStop;
        break;
    case 2:
        stopBits = QSerialPort::TwoStop;
        break;
    default:
        return false;
    }
    if (fBaudRate <= 0)
        return false;
    // The chain stops at the first refused setting. Data bits are always 8 and flow control is
    // always off, whatever the properties hold.
    const bool lineOk = ComDevice.setBaudRate(fBaudRate) && ComDevice.setDataBits(QSerialPort::Data8) &&
                        ComDevice.setParity(parity) && ComDevice.setStopBits(stopBits) &&
                        ComDevice.setFlowControl(QSerialPort::NoFlowControl);
    if (!lineOk)
        return false;
    return ModemLineSet(ComDevice, ComDevice.setDataTerminalReady(true)) &&
           ModemLineSet(ComDevice, ComDevice.setRequestToSend(true));
}

bool TSerialPort::SetTimeOuts(QSerialPort& ComDevice) {
    if (!ComDevice.isOpen())
        return false;
    // The values are only stored here; WriteAll and ReadOnce enforce them by their own clocks.
    // With these values a 256-byte read may take at most 10*256+200 = 2760 ms.
    fTimeouts.ReadIntervalMS = 20;
    fTimeouts.ReadTotalMultiplierMS = 10;
    fTimeouts.ReadTotalConstantMS = 200;
    fTimeouts.WriteTotalMultiplierMS = 10;
    fTimeouts.WriteTotalConstantMS = 1000;
    return true;
}

bool TSerialPort::SetBuffers(QSerialPort& ComDevice) {
    if (!ComDevice.isOpen())
        return false;
    // The kernel keeps its own output queue; the input side is bounded by Qt's read buffer.
    ComDevice.setReadBufferSize(kQueueSizeBytes);
    // Reading the size back confirms the setting took; any other size fails the setup.
    return ComDevice.readBufferSize() == kQueueSizeBytes;
}

QString TSerialPort::OpenAndConfigure(QSerialPort& port, const TStep& onStep) {
    // Links are resolved, so that every alias of one device locks the same device.
    const QString location = PortDeviceLocation(fPort);
    if (location.isEmpty())
        return kStatusSetup;
    port.setPortName(location);
    // Any open failure, whatever its cause, is reported with the port-in-use status.
    if (!port.open(QIODevice::ReadWrite))
        return kStatusSetup;
    // Step numbers start at 2 because SendData marks its own start as 1 and continues at 6 after
    // the write.
    onStep(2);
    if (!SetDCBState(port)) {
        port.close();
        return kStatusSetup;
    }
    onStep(3);
    if (!SetTimeOuts(port)) {
        port.close();
        return kStatusTimeouts;
    }
    onStep(4);
    if (!SetBuffers(port)) {
        port.close();
        return kStatusBuffers;
    }
    onStep(5);
    // A late reply to an earlier exchange may still wait in the queue: it must never be taken
    // for the answer to this one.
    port.clear(QSerialPort::Input);
    port.clearError();
    return {};
}

bool TSerialPort::WriteAll(QSerialPort& port, const QByteArray& bytes) {
    if (bytes.isEmpty())
        return true;
    // A short write fails at once. Otherwise the limit grows with the message: 5 bytes give
    // 10*5+1000 = 1050 ms.
    if (port.write(bytes) != bytes.size())
        return false;
    const qint64 limitMS =
        qint64(fTimeouts.WriteTotalMultiplierMS) * bytes.size() + fTimeouts.WriteTotalConstantMS;
    QElapsedTimer timer;
    timer.start();
    while (port.bytesToWrite() > 0) {
        const qint64 remaining = limitMS - timer.elapsed();
        if (remaining <= 0 || !port.waitForBytesWritten(int(remaining)))
            return port.bytesToWrite() == 0;
    }
    return true;
}

bool TSerialPort::WaitForReply(QSerialPort& port, bool logPasses, TArrivals& arrivals) {
    // The poll interval is the WindowsReadLoopTimeoutMS property, 333 ms by default. The deadline
    // counts from the start of this call, not from the write.
    const qint64 interval = fWindowsReadLoopTimeoutMS;
    const QElapsedTimer& clock = arrivals.Clock;
    const qint64 deadline = clock.elapsed() + qint64(fReadoutTimeoutMS);
    bool seen = false;
    for (;;) {
        if (logPasses)
            Log(QStringLiteral("Waiting for data or timeout"));
        // Asking for the waiting bytes also clears any pending line error.
        TakeInBytes(port, 0, arrivals.LastByteMS, clock);
        port.clearError();
        seen = port.bytesAvailable() > 0;
        const qint64 passStart = clock.elapsed();
        if (seen) {
            // A full interval after the first sign of a reply lets the instrument finish it;
            // the line is watched meanwhile so the read knows when the last byte came.
            for (qint64 left = interval; left > 0; left = interval - (clock.elapsed() - passStart)) {
                if (!TakeInBytes(port, left, arrivals.LastByteMS, clock))
                    SleepMS(interval - (clock.elapsed() - passStart));
            }
        } else if (!TakeInBytes(port, interval, arrivals.LastByteMS, clock)) {
            // Without bytes the interval ends early once the first byte comes, so the reply is
            // read one interval after it starts arriving rather than up to two.
            SleepMS(interval - (clock.elapsed() - passStart));
        }
        port.clearError();
        // Breaking here still returns seen, so bytes found in the pass that crosses the deadline
        // count as a reply. With a zero readout time-out, one pass still runs.
        if (clock.elapsed() > deadline) {
            if (logPasses)
                Log(QStringLiteral("Timeout"));
            break;
        }
        if (seen)
            break;
    }
    return seen;
}

TSerialPort::TReadOutcome TSerialPort::ReadOnce(QSerialPort& port, int maxBytes, TArrivals& arrivals,
                                                QByteArray& data) {
    data.clear();
    const QElapsedTimer& clock = arrivals.Clock;
    // The total scales with the bytes asked for, not the bytes received. Text reads get 10*80+200
    // = 1000 ms, and raw reads get 2760 ms.
    const qint64 totalMS = qint64(fTimeouts.ReadTotalMultiplierMS) * maxBytes + fTimeouts.ReadTotalConstantMS;
    const qint64 readEnd = clock.elapsed() + totalMS;
    while (data.size() < maxBytes) {
        // Bytes already buffered are taken without waiting, and no read asks for more than is
        // still missing.
        if (port.bytesAvailable() > 0) {
            data.append(port.read(maxBytes - data.size()));
            continue;
        }
        const qint64 now = clock.elapsed();
        qint64 wait = readEnd - now;
        // After the first byte, the wait also ends 20 ms after the latest arrival, which may have
        // come during WaitForReply. For example, with the last byte at 400 ms and now at 410 ms,
        // the read waits at most 10 ms more.
        if (!data.isEmpty())
            wait = std::min(wait, arrivals.LastByteMS + fTimeouts.ReadIntervalMS - now);
        if (wait <= 0)
            break;
        if (!TakeInBytes(port, wait, arrivals.LastByteMS, clock)) {
            const QSerialPort::SerialPortError error = port.error();
            port.clearError();
            // A line error fails the read only while nothing has come. With data in hand it just
            // ends the read, and the partial reply is returned as Ok.
            if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError && data.isEmpty())
                return TReadOutcome::Failed;
            if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError)
                continue; // woken without data: the time limits decide
            break;
        }
    }
    return TReadOutcome::Ok;
}

TSerialResponse TSerialPort::Send2(const QString& aMessage, bool WaitForResponse) {
    // toLatin1 sends one byte per character, matching the fromLatin1 used for SentMessage and for
    // the reply.
    return Send2(aMessage.toLatin1(), WaitForResponse);
}

TSerialResponse TSerialPort::Send2(const QByteArray& aMessage, bool WaitForResponse) {
    QElapsedTimer started;
    started.start();
    TSerialResponse result;
    result.SentMessage = QString::fromLatin1(aMessage);

    QSerialPort port;
    // Send2 keeps no debug trace, so the step callback does nothing.
    const QString setupStatus = OpenAndConfigure(port, [](int) {});
    if (!setupStatus.isEmpty()) {
        result.Status = setupStatus;
        Log(setupStatus);
        return result;
    }
    Log(QStringLiteral("PortName: ") + fPort);

    if (!WriteAll(port, aMessage)) {
        result.Status = kStatusWrite;
        Log(kStatusWrite);
        port.close();
        return result;
    }
    Log(QStringLiteral("Bytes written: ") + QString::number(aMessage.size()));
    Log(QStringLiteral("As string: ") + TrimControlAndBlanks(result.SentMessage));
    // Each byte is logged as its unsigned value, so a carriage return shows as 13.
    QString ordinals;
    for (const char byte : aMessage)
        ordinals += QString::number(quint8(byte)) + QLatin1Char(' ');
    Log(QStringLiteral("As ordinals: ") + ordinals);

    if (!WaitForResponse) {
        Log(kStatusNoWait);
        result.Status = kStatusNoWait;
        port.close();
        return result;
    }

    TArrivals arrivals;
    arrivals.Clock.start();
    if (!WaitForReply(port, true, arrivals)) {
        result.Status = kStatusTextTimeout;
        Log(kStatusTextTimeout);
        port.close();
        return result;
    }

    QByteArray data;
    // Only a failure is reported. A reply cut at 80 bytes or ended by the read interval is
    // returned as it came, trimmed.
    if (ReadOnce(port, kTextReadMaxBytes, arrivals, data) == TReadOutcome::Failed) {
        result.Status = kStatusRead;
        Log(kStatusRead);
        port.close();
        return result;
    }
    result.Response = TrimControlAndBlanks(QString::fromLatin1(data));
    Log(QStringLiteral("Data read: ") + result.Response);
    Log(QStringLiteral("Duration:") + DurationText(started.elapsed()));
    port.close();
    return result;
}

void TSerialPort::AddDebugTime(int point) {
    if (!fDebug)
        return;
    // Each mark records wall-clock time, so DebugMSG shows the gaps between steps 1 to 9 of
    // SendData.
    fDebugMSG += QStringLiteral("Time  %1: ").arg(point) +
                 QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral("\r\n");
}

TSerialResponse TSerialPort::SendData(const quint8* Data, quint32 dataSize, bool WaitForResponse) {
    fDebugMSG.clear();
    AddDebugTime(1);
    TSerialResponse result;
    result.Status = kStatusRawUnknown;
    result.ResponseLength = 0;

    QSerialPort port;
    const QString setupStatus = OpenAndConfigure(port, [this](int point) { AddDebugTime(point); });
    if (!setupStatus.isEmpty()) {
        result.Status = setupStatus;
        return result;
    }

    // A null pointer or a zero size gives an empty request. A null pointer with a nonzero size
    // fails as a write error, while an empty request writes nothing and counts as written.
    const QByteArray request = (Data && dataSize > 0)
                                   ? QByteArray(reinterpret_cast<const char*>(Data), qsizetype(dataSize))
                                   : QByteArray();
    if ((!Data && dataSize > 0) || !WriteAll(port, request)) {
        result.Status = kStatusWrite;
        port.close();
        return result;
    }
    AddDebugTime(6);

    if (!WaitForResponse) {
        result.Response.clear();
        result.Status.clear();
        port.close();
        return result;
    }

    TArrivals arrivals;
    arrivals.Clock.start();
    // Unlike Send2, the raw exchange sleeps one poll interval before polling. A reply is therefore
    // read at least two intervals after the write, about 666 ms by default, and the readout
    // deadline counts from after this sleep.
    SleepMS(fWindowsReadLoopTimeoutMS);
    AddDebugTime(7);
    const bool seen = WaitForReply(port, false, arrivals);
    AddDebugTime(8);
    if (!seen) {
        result.Response.clear();
        result.Status = kStatusRawTimeout;
        port.close();
        return result;
    }

    QByteArray data;
    const TReadOutcome outcome = ReadOnce(port, kRawReadMaxBytes, arrivals, data);
    AddDebugTime(9);
    port.close();
    if (outcome == TReadOutcome::Failed) {
        result.Status = kStatusRead;
        return result;
    }
    result.Response.clear();
    // ReadOnce never returns more than kRawReadMaxBytes, so the index stays inside rArray.
    // Response gets one character per byte, with a code equal to the byte's value.
    for (qsizetype i = 0; i < data.size(); ++i) {
        result.rArray[size_t(i)] = quint8(data.at(i));
        result.Response += QChar(quint8(data.at(i)));
    }
    result.Status.clear();
    result.ResponseLength = quint16(data.size());
    if (result.Response.size() >= 7) {
        // Register-read reply: address, function, byte count, then big-endian registers.
        result.ValueOfFirstWord = result.rArray[3] * 256 + result.rArray[4];
        result.ValueOfSecondWord = result.rArray[5] * 256 + result.rArray[6];
    }
    return result;
}
