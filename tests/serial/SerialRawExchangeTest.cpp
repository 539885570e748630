/*
 * Tests TSerialPort's raw send-and-receive against a pseudo-terminal device whose responder
 * returns a scripted reply for each request. The fixture requires the device to be open and points
 * the port at its path before every test. Each test then sends the same 8-byte request and checks
 * the reply's bytes, length, status text, the first two words and the debug time stamps. Separate
 * tests cover a port path that cannot be opened and what TSerialResponse::Init resets.
 */
#include "PtyDevice.h"
#include "serial/SerialPort.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class RawExchange : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT here aborts the test before any exchange if the pseudo-terminal could not be
        // opened.
        ASSERT_TRUE(device.IsOpen());
        port.SetPort(device.Path());
    }
    TPtyDevice device;
    TSerialPort port;
    const quint8 request[8] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};
};

TEST_F(RawExchange, RegisterReplyGivesBytesAndTheFirstTwoWords) {
    // The words are read big-endian from bytes 3-4 and 5-6: 0x12,0x34 gives 0x1234 and 0xAB,0xCD
    // gives 0xABCD; the trailing 0x00 and CR must survive in Response.
    const QByteArray reply("\x01\x03\x04\x12\x34\xAB\xCD\x00\r", 9);
    device.SetResponder([&](const QByteArray&) { return reply; });
    port.SetDebug(true);
    const TSerialResponse r = port.SendData(request, sizeof request, true);
    EXPECT_EQ(device.Received(), QByteArray(reinterpret_cast<const char*>(request), sizeof request));
    EXPECT_EQ(r.Status, QString());
    EXPECT_EQ(r.ResponseLength, 9);
    EXPECT_EQ(r.Response, QString::fromLatin1(reply)); // not trimmed
    EXPECT_EQ(r.rArray[5], 0xAB);
    EXPECT_EQ(r.ValueOfFirstWord, 0x1234);
    EXPECT_EQ(r.ValueOfSecondWord, 0xABCD);
    EXPECT_EQ(r.SentMessage, QString());

    // Nine time stamps, in order, one per line.
    const QStringList lines = port.DebugMSG().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 9) << port.DebugMSG().toStdString();
    for (int i = 0; i < 9; ++i) {
        const QRegularExpression stamp(
            QStringLiteral("^Time  %1: \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$").arg(i + 1));
        EXPECT_TRUE(stamp.match(lines.at(i)).hasMatch()) << lines.at(i).toStdString();
    }
}

TEST_F(RawExchange, ReplyLengthCountsAFull256ByteReply) {
    QByteArray reply;
    // 300 bytes are offered but only 256 are kept; char(i) wraps, so byte 255 holds 255.
    for (int i = 0; i < 300; ++i)
        reply.append(char(i));
    device.SetResponder([&](const QByteArray&) { return reply; });
    const TSerialResponse r = port.SendData(request, sizeof request, true);
    EXPECT_EQ(r.Status, QString());
    EXPECT_EQ(r.ResponseLength, 256);
    EXPECT_EQ(r.rArray[255], 255);
    EXPECT_EQ(r.Response.size(), 256);
    EXPECT_EQ(port.DebugMSG(), QString()); // Debug is off
}

TEST_F(RawExchange, ShortReplyLeavesTheWordsAndSilenceTimesOut) {
    // Three bytes never reach byte 3, so both words stay 0, and the status is still empty.
    device.SetResponder([](const QByteArray&) { return QByteArray("\x01\x83\x02", 3); });
    TSerialResponse r = port.SendData(request, sizeof request, true);
    EXPECT_EQ(r.Status, QString());
    EXPECT_EQ(r.ResponseLength, 3);
    EXPECT_EQ(r.ValueOfFirstWord, 0);
    EXPECT_EQ(r.ValueOfSecondWord, 0);

    // A null responder leaves the device silent, so a waiting send times out.
    device.SetResponder(nullptr);
    r = port.SendData(request, sizeof request, true);
    EXPECT_EQ(r.Status, QStringLiteral("Timeout while waiting for response"));
    EXPECT_EQ(r.Response, QString());

    // With the last argument false, the same silence gives an empty status.
    r = port.SendData(request, sizeof request, false);
    EXPECT_EQ(r.Status, QString());
}

TEST(RawExchangeSetup, MissingPortReplacesTheUnknownProblem) {
    TSerialPort port;
    port.SetPort(QStringLiteral("/nonexistent/ttyX"));
    const quint8 byte = 0x55;
    const TSerialResponse r = port.SendData(&byte, 1, true);
    // The status for this setup failure says "port in use" even though the path does not exist.
    EXPECT_EQ(r.Status, QStringLiteral("Failed to setup Com port, port in use"));
    EXPECT_EQ(r.ResponseLength, 0);
}

TEST(SerialResponse, InitResetsTheViewsButKeepsTheByteArrays) {
    TSerialResponse r;
    r.SentMessage = r.Response = r.Status = r.AsHex = r.AsInt = r.AsString = QStringLiteral("x");
    r.rArray[3] = 7;
    r.WordArray[2] = 9;
    r.ResponseLength = 12;
    r.Init();
    EXPECT_TRUE(r.SentMessage.isEmpty() && r.Response.isEmpty() && r.Status.isEmpty());
    EXPECT_TRUE(r.AsHex.isEmpty() && r.AsInt.isEmpty() && r.AsString.isEmpty());
    EXPECT_EQ(r.rDouble, -1.0);
    EXPECT_EQ(r.ValueOfFirstWord, -1);
    EXPECT_EQ(r.ValueOfSecondWord, -1);
    EXPECT_EQ(r.ResponseLength, 0);
    EXPECT_EQ(r.AsFloat, -1.0f);
    EXPECT_EQ(r.AsInteger, -1);
    // Init clears the strings and sets the numbers to -1 or 0, but leaves both byte arrays as they
    // were.
    EXPECT_EQ(r.rArray[3], 7);
    EXPECT_EQ(r.WordArray[2], 9);
}

} // namespace
