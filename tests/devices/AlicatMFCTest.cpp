/*
 * Drives TAlicatMFC against an emulator process and compares the exact bytes the controller
 * received with the driver's results and log lines. One test uses a pseudo-terminal device with a
 * scripted responder instead. The fixture's Start must run first: it launches the emulator with
 * one MFC, optionally with fault options, and points the driver's COM port at it at 19200 baud.
 * Tests then steer the emulator at run time through Control commands. ClearTranscript limits the
 * checks to traffic after a chosen point, and TLogCapture collects the driver's "MFC" log lines.
 */
#include "devices/alicat/AlicatMFC.h"

#include "../serial/LogCapture.h"
#include "../serial/PtyDevice.h"
#include "common/EmulatorProcess.h"
#include "serial/SerialPort.h"

#include <QRegularExpression>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Everything the controller received, as one byte string (the transcript splits at each CR).
QString ReceivedBytes(const TEmulatorProcess& emu) {
    // Joining with no separator restores the raw stream, because each transcript entry keeps its
    // own CR.
    return emu.Received(QStringLiteral("mfc1")).join(QString());
}

class AlicatMFC : public ::testing::Test {
protected:
    // The instrument string can carry emulator options after a comma, as "mfc1,dropevery=4" does.
    void Start(const QString& instrument = QStringLiteral("mfc1")) {
        ASSERT_TRUE(emu.Start({QStringLiteral("--mfc"), instrument})) << emu.ErrorString().toStdString();
        mfc.COM()->SetPort(emu.Port(QStringLiteral("mfc1")));
        mfc.COM()->SetBaudRate(19200);
    }
    TEmulatorProcess emu;
    TAlicatMFC mfc;
};

// Every profile command arrives followed by a second CR. This matches SendASCII, which adds a CR
// even to a command that already ends in one.
TEST_F(AlicatMFC, InitializeRunsTheProfileWithItsOwnCarriageReturns) {
    Start();
    EXPECT_TRUE(mfc.Initialize(TAIVantorRusko));
    EXPECT_EQ(ReceivedBytes(emu), QStringLiteral("A\r\rAFACTORY RESTORE ALL\r\rALSS U\r\rASPUE 0\r\r"
                                                 "ADCU 37 62\r\rADCU 2 7\r\rA0\r\r"));
}

TEST_F(AlicatMFC, InitializeReportsAMismatchAndStillSendsTheRemainingSteps) {
    // The fourth reply (to "ASPUE 0") is lost.
    Start(QStringLiteral("mfc1,dropevery=4"));
    TLogCapture log("MFC");
    EXPECT_FALSE(mfc.Initialize(TAIVantorRusko));
    // The lost reply does not stop the sequence: the remaining profile commands still go out in
    // order.
    EXPECT_TRUE(ReceivedBytes(emu).endsWith(QStringLiteral("ASPUE 0\r\rADCU 37 62\r\rADCU 2 7\r\rA0\r\r")));
    const QStringList errors = log.Starting(QStringLiteral("Remote control failed:"));
    // Exactly one failure block is logged, for the single lost reply.
    ASSERT_EQ(errors.size(), 1) << log.Lines().join('\n').toStdString();
    // Block layout: heading and CRLF, then the timeout text, a CR and a Duration of two digits, a
    // colon and three digits, then two CRLFs.
    const QRegularExpression block(
        QStringLiteral("^Remote control failed:\r\nTimeout while waiting for response, "
                       "exiting\rDuration: \\d\\d:\\d\\d\\d\r\n\r\n$"));
    EXPECT_TRUE(block.match(errors.first()).hasMatch()) << errors.first().toStdString();
}

TEST_F(AlicatMFC, ChangeGasSendsOnlyWhenTheGasChanges) {
    Start();
    TAlicatData data;
    // Both values are rejected before any byte is sent, and the full scale stays at zero.
    for (const int outOfRange : {-1, 211}) {
        data.GasID = outOfRange;
        EXPECT_FALSE(mfc.ChangeGas(data)) << outOfRange;
    }
    EXPECT_EQ(ReceivedBytes(emu), QString());
    EXPECT_EQ(mfc.MaxFlow_gpm, 0.0);

    data.GasID = 8;
    TLogCapture log("MFC");
    EXPECT_TRUE(mfc.ChangeGas(data));
    // A real change sends the gas command and then the full-scale query, each ended by one CR.
    EXPECT_EQ(ReceivedBytes(emu), QStringLiteral("AG 8\rAFPF 37 67\r"));
    EXPECT_EQ(mfc.GasID, 8);
    // The emulator's full-scale reply has four space-separated fields. MaxFlow_gpm must equal the
    // second, and the fourth is logged as the unit.
    const QStringList fullScale = emu.Sent(QStringLiteral("mfc1")).last().trimmed().split(QLatin1Char(' '));
    ASSERT_EQ(fullScale.size(), 4);
    EXPECT_DOUBLE_EQ(mfc.MaxFlow_gpm, fullScale.at(1).toDouble());
    EXPECT_GT(mfc.MaxFlow_gpm, 0.0);
    EXPECT_EQ(log.Lines(),
              QStringList({QStringLiteral("Gas change is necessary"), QStringLiteral("Apply gas 8"),
                           QStringLiteral("Max flow: ") + fullScale.at(1) + ' ' + fullScale.at(3)}));

    emu.ClearTranscript();
    // Same gas with a known full scale: nothing is sent.
    EXPECT_TRUE(mfc.ChangeGas(data));
    EXPECT_EQ(ReceivedBytes(emu), QString());
}

TEST_F(AlicatMFC, GasChangeOnASilentControllerTriesThreeTimes) {
    Start();
    TAlicatData data;
    data.GasID = 8;
    ASSERT_TRUE(mfc.ChangeGas(data));
    const double maxFlow = mfc.MaxFlow_gpm;
    ASSERT_TRUE(emu.Control(QStringLiteral("mfc1 silent")));
    emu.ClearTranscript();

    data.GasID = 1;
    // Against the silent controller, the gas command is tried three times and the full-scale query
    // still goes out once. GasID then stays at the old gas and the call records csNoReply.
    EXPECT_FALSE(mfc.ChangeGas(data));
    EXPECT_EQ(ReceivedBytes(emu), QStringLiteral("AG 1\rAG 1\rAG 1\rAFPF 37 67\r"));
    EXPECT_EQ(mfc.GasID, 8);
    // The old gas's full scale is not the new one's: unknown rather than wrong.
    EXPECT_GT(maxFlow, 0.0);
    EXPECT_EQ(mfc.MaxFlow_gpm, 0.0);
    EXPECT_EQ(mfc.LastCommState, csNoReply);
}

// Only the answer to the full-scale question counts: four fields from this unit, a number, and
// a flow unit the driver knows. Anything else (a late status frame among them) leaves the full
// scale unknown, and it is asked for again.
TEST(AlicatMFCFullScale, OnlyTheAnswerToTheQuestionCounts) {
    TPtyDevice device;
    ASSERT_TRUE(device.IsOpen());
    // The device answers on its own thread: each case hands it a fresh responder.
    std::atomic<int> fullScaleQuestions = 0;
    // Every request other than the full-scale query gets this status frame, so the gas command
    // succeeds. The last case can then feed the status frame back as a full-scale reply.
    const QByteArray statusFrame = "A +014.70 +025.00 +000.00 +000.00 +000.00 +0000.0 Air\r";
    const auto answerFullScaleWith = [&](const QByteArray& fullScaleReply) {
        // Everything is captured by value except the counter, because the responder runs on the
        // device thread after this lambda returns. That is also why the counter is atomic.
        device.SetResponder([&fullScaleQuestions, statusFrame, fullScaleReply](const QByteArray& request) {
            if (!request.startsWith("AFPF"))
                return statusFrame;
            ++fullScaleQuestions;
            return fullScaleReply;
        });
    };
    TAlicatMFC mfc;
    mfc.COM()->SetPort(device.Path());
    constexpr int N2 = 8;
    // 50 standard ml/min of N2 (25 °C, 1.01325 bar) in g/min.
    const double sccm50_gmin = 0.050 * 1.01325 / (0.08314462618153272 * 298.15) * 28.014;
    struct TCase {
        QByteArray reply;
        double expected;
    };
    // 62.5 mg/m must become 0.0625 g/min. The zero cases are: no unit, an extra field, a doubled
    // space, stray bytes inside the number, another unit ID, an unknown unit, a zero value, and a
    // status frame.
    const TCase cases[] = {
        {"A +0.0625 67 g/m\r", 0.0625}, {"A +1.5 67 g/m\r", 1.5},
        {"A +62.5 67 mg/m\r", 0.0625},  {"A +50 67 SCCM\r", sccm50_gmin},
        {"A +0.125 67\r", 0},           {"A +0.125 67 g/m x\r", 0},
        {"A  +0.125 67 g/m\r", 0},      {"A +0.1\x80\x01 67 g/m\r", 0},
        {"B +1.5 67 g/m\r", 0},                           // another unit
        {"A +1.5 67 furlong/m\r", 0},                     // a unit the driver does not know
        {"A +0 67 g/m\r", 0},           {statusFrame, 0}, // a late reply to a poll
    };
    TAlicatData data;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        answerFullScaleWith(c.reply);
        // Switching to gas 9 and back to 8 forces a fresh gas change, so the full-scale query is
        // answered by this case's responder.
        data.GasID = N2 + 1;
        mfc.ChangeGas(data);
        data.GasID = N2; // a gas change reads the full scale afresh
        mfc.ChangeGas(data);
        EXPECT_NEAR(mfc.MaxFlow_gpm, c.expected, 1e-12);
        fullScaleQuestions = 0;
        mfc.ChangeGas(data);
        // Understood: not asked again while the gas stays; not understood: asked at every call.
        EXPECT_EQ(fullScaleQuestions, c.expected > 0 ? 0 : 1);
    }
}

// A poll sends only the unit ID and a CR. The parsed frame fills the readings and gas name, and
// the caller's Setpoint_pct is left as set.
TEST_F(AlicatMFC, ReadStatusParsesTheFrameAndItsStatusCodes) {
    Start();
    TAlicatData data;
    data.Setpoint_pct = 30;
    ASSERT_TRUE(mfc.ReadStatus(data));
    EXPECT_EQ(ReceivedBytes(emu), QStringLiteral("A\r"));
    EXPECT_EQ(data.GasSN, QStringLiteral("N2"));
    // Raw holds the unit ID, a colon and the trimmed reply.
    EXPECT_EQ(data.Raw, QStringLiteral("A:") + emu.Sent(QStringLiteral("mfc1")).last().trimmed());
    EXPECT_GT(data.Pressure, 0.0);
    EXPECT_GT(data.DataTime, 0.0);
    EXPECT_TRUE(data.ErrorFlags.IsEmpty());
    EXPECT_EQ(data.Setpoint_pct, 30);

    // Status codes the emulator appends to its frame come back as the matching error flags.
    ASSERT_TRUE(emu.Control(QStringLiteral("mfc1 status=MOV VOV")));
    ASSERT_TRUE(mfc.ReadStatus(data));
    TAlicatErrors expected;
    expected.Include(TAlicatError::MOV);
    expected.Include(TAlicatError::VOV);
    EXPECT_EQ(data.ErrorFlags, expected);
}

TEST_F(AlicatMFC, FailedPollsLeaveTheDataAsItWas) {
    Start();
    TAlicatData data;
    ASSERT_TRUE(mfc.ReadStatus(data));
    const TAlicatData good = data;
    TLogCapture log("MFC");
    // Each fault starts from a cleared emulator. In all three cases the earlier good readings stay
    // in data.
    for (const QString& fault : {QStringLiteral("cut"), QStringLiteral("garble"), QStringLiteral("silent")}) {
        ASSERT_TRUE(emu.Control(QStringLiteral("mfc1 clear")));
        ASSERT_TRUE(emu.Control(QStringLiteral("mfc1 ") + fault));
        EXPECT_FALSE(mfc.ReadStatus(data)) << fault.toStdString();
        EXPECT_EQ(data.Raw, good.Raw) << fault.toStdString();
        EXPECT_EQ(data.DataTime, good.DataTime);
        EXPECT_EQ(data.Pressure, good.Pressure);
    }
    // Two frames are rejected as not understood, and one poll times out.
    EXPECT_EQ(log.Starting(QStringLiteral("Status frame not understood")).size(), 2);
    EXPECT_TRUE(log.Contains(QStringLiteral("Fail: Timeout while waiting for response, exiting")));
}

// Percent is scaled so that 100% is 64000 counts, then rounded half to even: 2.5 counts goes out
// as 2 and 3.5 counts as 4.
TEST_F(AlicatMFC, SetpointGoesOutAsCountsRoundedHalfToEven) {
    Start();
    struct TCase {
        double percent;
        const char* sent;
    };
    const TCase cases[] = {
        {50, "A32000\r"}, {100, "A64000\r"}, {2.5 * 100 / 64000, "A2\r"}, {3.5 * 100 / 64000, "A4\r"},
        {0, "A0\r"},
    };
    TAlicatData data;
    TLogCapture log("MFC");
    for (const TCase& c : cases) {
        emu.ClearTranscript();
        data.Setpoint_pct = c.percent;
        EXPECT_TRUE(mfc.ApplySetpoint_pct(data));
        EXPECT_EQ(ReceivedBytes(emu), QString::fromLatin1(c.sent));
    }
    // Only the first case's line is checked. 50 is written without decimals, and the port follows
    // the colon with no space.
    EXPECT_EQ(log.Lines().first(),
              QStringLiteral("Apply setpoint 50% on:") + emu.Port(QStringLiteral("mfc1")));

    ASSERT_TRUE(emu.Control(QStringLiteral("mfc1 silent")));
    data.Setpoint_pct = 10;
    EXPECT_FALSE(mfc.ApplySetpoint_pct(data));
    EXPECT_EQ(log.Lines().last(),
              QStringLiteral("Apply setpoint failed: Timeout while waiting for response, exiting"));
}

// SendASCII appends its own CR, returns the trimmed reply and puts the elapsed time in status.
TEST_F(AlicatMFC, SendASCIIAddsACarriageReturnAndTheDuration) {
    Start();
    QString status;
    QString reply;
    EXPECT_TRUE(SendASCII(emu.Port(QStringLiteral("mfc1")), QStringLiteral("A??M5\r"), true, status, reply));
    EXPECT_EQ(ReceivedBytes(emu), QStringLiteral("A??M5\r\r"));
    EXPECT_EQ(reply, emu.Sent(QStringLiteral("mfc1")).last().trimmed());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\rDuration: \\d\\d:\\d\\d\\d$")).match(status).hasMatch());

    // When the port cannot be opened, it returns false, empties reply and still reports a
    // duration.
    EXPECT_FALSE(SendASCII(emu.Port(QStringLiteral("nosuchport")), QStringLiteral("A"), true, status, reply));
    EXPECT_TRUE(status.startsWith(QStringLiteral("Failed to setup Com port, port in use\rDuration: ")));
    EXPECT_EQ(reply, QString());
}

} // namespace
