/*
 * Tests TSerialPort::Send2 against TPtyDevice, a pseudo-terminal that answers with scripted
 * replies and records the bytes and line settings it sees. Each exchange opens and sets up the
 * port, writes the message unchanged, optionally waits for a reply, and returns a TSerialResponse
 * whose Status is empty on success, with the trimmed Response and the SentMessage. TLogCapture
 * checks the debug lines Send2 writes under its category.
 */
#include "LogCapture.h"
#include "PtyDevice.h"
#include "serial/SerialPort.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The status shared by every setup failure here: a missing port, refused line settings and a port
// already in an exchange.
const QString kPortInUse = QStringLiteral("Failed to setup Com port, port in use");

class SerialExchange : public ::testing::Test {
protected:
    // A device that failed to open would make every later check meaningless, so the fixture stops
    // at once.
    void SetUp() override {
        ASSERT_TRUE(device.IsOpen());
        port.SetPort(device.Path());
        port.SetBaudRate(19200);
    }
    TPtyDevice device;
    TSerialPort port;
};

// The reply is trimmed of blanks, tabs, line breaks and a trailing control byte at both ends,
// while inner blanks stay. The device keeps all bytes, so only those after "before" belong to this
// case, and they are the message with both carriage returns.
TEST_F(SerialExchange, SendsTheMessageUnchangedAndTrimsTheReply) {
    struct TCase {
        QByteArray reply;
        QString expected;
    };
    const TCase cases[] = {
        {"A 62 count\r", "A 62 count"},
        {"/0`255\x03\r\n", "/0`255"},
        {"\r\n A +01.013  N2 \t\r", "A +01.013  N2"},
    };
    for (const TCase& c : cases) {
        device.SetResponder([&](const QByteArray&) { return c.reply; });
        const QByteArray before = device.Received();
        const TSerialResponse r = port.Send2(QStringLiteral("ADCU 37 62\r\r"), true);
        EXPECT_EQ(r.Status, QString()) << c.expected.toStdString();
        EXPECT_EQ(r.Response, c.expected);
        EXPECT_EQ(r.SentMessage, QStringLiteral("ADCU 37 62\r\r"));
        EXPECT_EQ(device.Received().mid(before.size()), QByteArray("ADCU 37 62\r\r"));
    }
}

// A 121-byte reply is cut to its first 80 bytes, which hold no blanks, so the trimmed Response is
// exactly those 80.
TEST_F(SerialExchange, ReplyIsCutAfterEightyBytes) {
    const QByteArray longReply = QByteArray("A") + QByteArray(119, '7') + "\r";
    device.SetResponder([&](const QByteArray&) { return longReply; });
    const TSerialResponse r = port.Send2(QStringLiteral("A\r"), true);
    EXPECT_EQ(r.Status, QString());
    EXPECT_EQ(r.Response, QString::fromLatin1(longReply.left(80)));
}

// Bytes already waiting before the message is written are discarded, so only the reply to this
// request is returned.
TEST_F(SerialExchange, StaleBytesInTheQueueAreNotTakenForTheReply) {
    device.Inject("A +01.013 +025.00 stale\r");
    device.SetResponder([](const QByteArray&) { return QByteArray("A 7 barA\r"); });
    const TSerialResponse r = port.Send2(QStringLiteral("ADCU 2 7\r\r"), true);
    EXPECT_EQ(r.Status, QString());
    EXPECT_EQ(r.Response, QStringLiteral("A 7 barA"));
}

// A silent device gives the timeout status and an empty Response, yet the message was still
// written.
TEST_F(SerialExchange, SilenceTimesOut) {
    const TSerialResponse r = port.Send2(QStringLiteral("A\r"), true);
    EXPECT_EQ(r.Status, QStringLiteral("Timeout while waiting for response, exiting"));
    EXPECT_EQ(r.Response, QString());
    EXPECT_EQ(device.Received(), QByteArray("A\r"));
}

// Without waiting, Send2 returns after writing; the device may get the bytes only later, hence the
// bounded wait before checking them.
TEST_F(SerialExchange, NotWaitingReportsItInStatusAfterWriting) {
    device.SetResponder([](const QByteArray&) { return QByteArray("ignored\r"); });
    const TSerialResponse r = port.Send2(QStringLiteral("/1TR\r"), false);
    EXPECT_EQ(r.Status, QStringLiteral("Exit read/write without waiting for reply"));
    EXPECT_EQ(r.Response, QString());
    ASSERT_TRUE(device.WaitForRequest(2000));
    EXPECT_EQ(device.Received(), QByteArray("/1TR\r"));
}

// Each exchange applies the current baud and stop-bit fields: 0 stop bits leave CSTOPB clear and 2
// set it. Every exchange uses 8 data bits, no parity, no hardware or software flow control, and
// raw input without echo.
TEST_F(SerialExchange, LineSettingsFollowTheFields) {
    struct TCase {
        qint32 baud, stopBits;
        speed_t speed;
        tcflag_t stopFlag;
    };
    // A pseudo-terminal keeps no parity setting, so only no parity can be checked here.
    const TCase cases[] = {
        {19200, 0, B19200, 0},
        {9600, 2, B9600, CSTOPB},
    };
    device.SetResponder([](const QByteArray&) { return QByteArray("ok\r"); });
    for (const TCase& c : cases) {
        port.SetBaudRate(c.baud);
        port.SetStopBits(c.stopBits);
        const TSerialResponse r = port.Send2(QStringLiteral("Q\r"), true);
        ASSERT_EQ(r.Status, QString()) << c.baud;
        const termios t = device.SettingsAtLastRequest();
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_EQ(t.c_cflag & PARENB, tcflag_t(0));
        EXPECT_EQ(t.c_cflag & CSTOPB, c.stopFlag);
        EXPECT_EQ(t.c_cflag & CRTSCTS, tcflag_t(0));
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), tcflag_t(0));
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO), tcflag_t(0));
    }
}

// Parity 7 is refused during setup, so Send2 fails before writing any byte.
TEST_F(SerialExchange, RefusedLineSettingsFailTheSetup) {
    device.SetResponder([](const QByteArray&) { return QByteArray("ok\r"); });
    port.SetParity(7);
    EXPECT_EQ(port.Send2(QStringLiteral("Q\r"), true).Status, kPortInUse);
    EXPECT_EQ(device.Received(), QByteArray());
}

// A path that does not exist, an unknown name and an empty name all fail setup with the same
// status and an empty Response.
TEST(SerialPortSetup, MissingPortsFailTheSetup) {
    for (const QString& name :
         {QStringLiteral("/nonexistent/ttyX"), QStringLiteral("ttyNoSuchPort9"), QString()}) {
        TSerialPort port;
        port.SetPort(name);
        const TSerialResponse r = port.Send2(QStringLiteral("A\r"), true);
        EXPECT_EQ(r.Status, kPortInUse) << name.toStdString();
        EXPECT_EQ(r.Response, QString());
    }
}

// Each configuration step returns false for a QSerialPort that was never opened.
TEST(SerialPortSetup, ConfigurationStepsRefuseAClosedPort) {
    TSerialPort port;
    QSerialPort closed;
    EXPECT_FALSE(port.SetDCBState(closed));
    EXPECT_FALSE(port.SetTimeOuts(closed));
    EXPECT_FALSE(port.SetBuffers(closed));
}

// A second exchange while the first still waits for its reply must not interleave with it,
// whether it names the device itself or a link to it.
TEST_F(SerialExchange, OverlappingExchangeFindsThePortInUse) {
    // A symbolic link to the pseudo-terminal gives a second name for the same device.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString alias = dir.filePath(QStringLiteral("mfc1"));
    ASSERT_TRUE(QFile::link(device.Path(), alias));

    // For each name, a first exchange in another thread waits for a reply that never comes. The
    // loop waits up to 400 × 5 ms = 2 s for its request to arrive, so the second exchange surely
    // starts while the first is waiting; it then finds the port in use, and the first still ends
    // by timeout.
    for (const QString& secondName : {device.Path(), alias}) {
        const int requestsBefore = device.Received().size();
        TSerialResponse first;
        std::unique_ptr<QThread> holder(QThread::create([&] {
            TSerialPort own;
            own.SetPort(device.Path());
            first = own.Send2(QStringLiteral("A\r"), true); // the device stays silent
        }));
        holder->start();
        for (int i = 0; i < 400 && device.Received().size() == requestsBefore; ++i)
            QThread::msleep(5);
        ASSERT_GT(device.Received().size(), requestsBefore);

        TSerialPort second;
        second.SetPort(secondName);
        const TSerialResponse r = second.Send2(QStringLiteral("A\r"), true);
        EXPECT_EQ(r.Status, kPortInUse) << secondName.toStdString();
        holder->wait();
        EXPECT_EQ(first.Status, QStringLiteral("Timeout while waiting for response, exiting"));
    }
    // Once the exchanges are over the port is free again, by either name.
    device.SetResponder([](const QByteArray&) { return QByteArray("A 7 barA\r"); });
    // After both exchanges end, the link name opens the port again and gets the reply.
    port.SetPort(alias);
    EXPECT_EQ(port.Send2(QStringLiteral("A\r"), true).Response, QStringLiteral("A 7 barA"));
}

// Lines come in order: the port name, the byte count (8 for "ASPUE 0\r"), the text without its
// carriage return, the ordinal of each byte with a trailing blank, then the wait. The reply text
// is next to last and the duration, two digits, a colon and three digits, is last. On timeout and
// without waiting the last line is the status text.
TEST_F(SerialExchange, LogsEveryStepUnderItsCategory) {
    TLogCapture log("SerialPort");
    device.SetResponder([](const QByteArray&) { return QByteArray("A U\r"); });
    port.Send2(QStringLiteral("ASPUE 0\r"), true);
    const QStringList lines = log.Lines();
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines.at(0), QStringLiteral("PortName: ") + device.Path());
    EXPECT_EQ(lines.at(1), QStringLiteral("Bytes written: 8"));
    EXPECT_EQ(lines.at(2), QStringLiteral("As string: ASPUE 0"));
    EXPECT_EQ(lines.at(3), QStringLiteral("As ordinals: 65 83 80 85 69 32 48 13 "));
    EXPECT_EQ(lines.at(4), QStringLiteral("Waiting for data or timeout"));
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("Data read: A U"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Duration:\\d\\d:\\d\\d\\d$")).match(lines.last()).hasMatch())
        << lines.last().toStdString();

    log.Clear();
    device.SetResponder(nullptr);
    port.Send2(QStringLiteral("A\r"), true);
    EXPECT_TRUE(log.Contains(QStringLiteral("Timeout")));
    EXPECT_EQ(log.Lines().last(), QStringLiteral("Timeout while waiting for response, exiting"));

    log.Clear();
    port.Send2(QStringLiteral("A\r"), false);
    EXPECT_EQ(log.Lines().last(), QStringLiteral("Exit read/write without waiting for reply"));
}

} // namespace
