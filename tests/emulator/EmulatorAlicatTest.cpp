/*
 * Drives the emulated mass flow controller through a pseudo-terminal and checks its replies byte
 * for byte. Each fixture test starts a TEmulatorProcess with one controller and opens a
 * TSerialLine on its port at 19200 baud. Requests go out through Exchange and are read up to
 * AlicatEnd. Runtime switches go through the emulator's Control channel. Sent and Received return
 * the per-instrument transcript, one entry per frame.
 */
#include "SerialLine.h"
#include "common/EmulatorProcess.h"
#include "common/WaitUntil.h"
#include "gas/GasTable.h"

#include <QElapsedTimer>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// simplified() collapses runs of spaces and drops the trailing CR, so split gives one entry per
// field. The default status frame becomes 8 fields with the gas name last.
QList<QByteArray> Fields(const QByteArray& reply) {
    return reply.simplified().split(' ');
}

// A fresh controller with its line open at the controller's settings.
class AlicatEmulator : public ::testing::Test {
protected:
    void StartWith(const QString& instrumentArg) {
        ASSERT_TRUE(emu.Start({"--mfc", instrumentArg})) << emu.ErrorString().toStdString();
        ASSERT_TRUE(line.Open(emu.Port("mfc1"), 19200));
    }
    void SetUp() override { StartWith("mfc1"); }
    QByteArray Ask(const QByteArray& command) { return line.Exchange(command, AlicatEnd); }
    // The reply confirms that flow and setpoint are now reported in counts; later numbers in a
    // test that calls this are counts.
    void UseCounts() { ASSERT_EQ(Ask("ADCU 37 62\r"), "A 62 count\r"); }

    TEmulatorProcess emu;
    TSerialLine line;
};

TEST_F(AlicatEmulator, StatusFrameShowsTheSelectedGas) {
    EXPECT_EQ(Ask("A\r"), "A +014.70 +025.00 +000.00 +000.00 +000.00 +0000.0 N2\r");
    EXPECT_TRUE(Ask("AG 6\r").endsWith(" H2\r"));
    EXPECT_TRUE(Ask("A\r").endsWith(" H2\r"));
    // Gas number 0 selects Air, a mixture, which still gets a name in the frame.
    EXPECT_TRUE(Ask("AG 0\r").endsWith(" Air\r")); // a mixture of the gas table
}

TEST_F(AlicatEmulator, RefusesUnknownCommandsAndGases) {
    // 999 is in no table, 1001 is the pump's water, 302 a test row beyond the controller's numbers.
    for (const QByteArray command : {"AG 999\r", "AG 1001\r", "AG 302\r", "AXYZ\r", "ADCU 37 99\r", "AG\r"})
        EXPECT_EQ(Ask(command), "A ?\r") << command.constData();
    // Every refusal above is answered "A ?" and leaves the gas as it was.
    EXPECT_TRUE(Ask("A\r").endsWith(" N2\r")) << "a refused gas leaves the gas as it was";
}

TEST_F(AlicatEmulator, InitialisationGetsTheExpectedRepliesOncePerCommand) {
    // Each message carries its own CR and the exchange adds one: the bare CR gets no reply.
    const QList<std::pair<QByteArray, QByteArray>> steps = {
        {"AFACTORY RESTORE ALL\r\r", "A Factory values have been restored.\r"},
        {"ALSS U\r\r", "A U\r"},
        {"ASPUE 0\r\r", "A U\r"},
        {"ADCU 37 62\r\r", "A 62 count\r"},
        {"ADCU 2 7\r\r", "A 7 barA\r"},
    };
    // Only some reply is needed here; its content is not checked.
    ASSERT_FALSE(Ask("A\r\r").isEmpty());
    for (const auto& [command, reply] : steps)
        EXPECT_EQ(Ask(command), reply);
    const QByteArray last = Ask("A0\r\r");
    // ReadFor has no terminator, so it collects everything for 200 ms. An empty result means the
    // trailing bare CR drew no reply.
    EXPECT_TRUE(line.ReadFor(200).isEmpty()) << "no second reply to a second CR";

    // Mass flow and setpoint now in counts, pressure in bar absolute.
    const QList<QByteArray> f = Fields(last);
    ASSERT_EQ(f.size(), 8) << last.constData();
    // Pressure is now in bar absolute: 14.70 psia × 0.0689 ≈ 1.014 bar.
    EXPECT_EQ(f[1], "+001.014");
    EXPECT_EQ(f[4], "+00000");
    EXPECT_EQ(f[5], "+00000");
    // Seven replies, one per message: the first "A", the five steps and "A0". Each message carries
    // two CRs, and each CR closes a received frame, giving 7 × 2 = 14 received entries.
    EXPECT_EQ(emu.Sent("mfc1").size(), 7);
    EXPECT_EQ(emu.Received("mfc1").size(), 14);
}

// As on many real controllers, the line the search asks for carries the serial number; the
// model (and with it the full scale) is there only when asked for.
TEST_F(AlicatEmulator, IdentificationLineNamesTheModelOnlyWhenAskedTo) {
    QByteArray reply = Ask("A??M5\r\r");
    EXPECT_TRUE(reply.startsWith("A M05 Serial Number ")) << reply.constData();
    EXPECT_FALSE(reply.contains("SCCM"));
    EXPECT_TRUE(Ask("A??M6\r\r").contains("50SCCM"));

    // The idmodel switch makes the M5 line carry the model number instead of the serial number.
    ASSERT_TRUE(emu.Control("mfc1 idmodel=on"));
    reply = Ask("A??M5\r\r");
    EXPECT_TRUE(reply.startsWith("A M05 Model Number ")) << reply.constData();
    EXPECT_TRUE(reply.contains("50SCCM"));
}

// Each case needs different start arguments, so it starts its own emulator instead of using the
// fixture.
TEST(AlicatEmulatorFullScale, FourFieldsWithTheFullScaleInGramsPerMinute) {
    struct Case {
        const char* instrumentArg;
        double fullScale_smlpm;
        int gas;
    };
    // The first case uses the defaults: 50 mL/min of gas 8, the N2 that the other tests see.
    for (const Case c : {Case{"mfc1", 50, 8}, Case{"mfc1,fullscale=500,gas=1", 500, 1},
                         Case{"mfc1,fullscale=20,gas=6", 20, 6}}) {
        TEmulatorProcess emu;
        TSerialLine line;
        ASSERT_TRUE(emu.Start({"--mfc", c.instrumentArg})) << emu.ErrorString().toStdString();
        ASSERT_TRUE(line.Open(emu.Port("mfc1"), 19200));
        const QByteArray reply = line.Exchange("AFPF 37 67\r", AlicatEnd);
        // chopped(1) drops the closing CR before the split; exactly four fields must remain.
        const QList<QByteArray> f = reply.chopped(1).split(' ');
        ASSERT_EQ(f.size(), 4) << reply.constData();
        EXPECT_TRUE(f[1].startsWith('+')) << reply.constData();

        // Full scale in standard mL/min at 25 °C and 1.01325 bar, turned into grams.
        const double molPerMin = c.fullScale_smlpm / 1000.0 * 1.01325 / (0.08314462618153272 * 298.15);
        const double expected = molPerMin * GetGas_ID(c.gas).MolarMass();
        EXPECT_NEAR(f[1].toDouble(), expected, expected * 1e-3) << reply.constData();
    }
}

TEST_F(AlicatEmulator, FullScaleFollowsTheGas) {
    const double n2 = Fields(Ask("AFPF 37 67\r"))[1].toDouble();
    Ask("AG 1\r");
    const double ar = Fields(Ask("AFPF 37 67\r"))[1].toDouble();
    // Only the molar mass depends on the gas, so switching from gas 8 to gas 1 scales the full
    // scale by the ratio of their molar masses.
    EXPECT_NEAR(ar / n2, GetGas_ID(1).MolarMass() / GetGas_ID(8).MolarMass(), 1e-3);
}

TEST_F(AlicatEmulator, FlowFollowsTheSetpointWithALag) {
    UseCounts();
    QElapsedTimer clock;
    clock.start();
    // Field 5 is the setpoint, echoed at once; field 4 is the mass flow, which must still be far
    // below it.
    const QList<QByteArray> first = Fields(Ask("A32000\r"));
    const qint64 applied = clock.elapsed(); // the setpoint took effect between 0 and now
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(first[5], "+32000");
    EXPECT_LT(first[4].toDouble(), 32000 * 0.5) << "the flow cannot jump to the setpoint";

    QThread::msleep(300);
    const qint64 before = clock.elapsed();
    const double mid = Fields(Ask("A\r"))[4].toDouble();
    const qint64 after = clock.elapsed();
    // First order with a time constant of 0.3 s, plus a little noise (32 counts).
    EXPECT_GE(mid, 32000 * (1 - std::exp(-(before - applied) / 300.0)) - 100) << before - applied;
    EXPECT_LE(mid, 32000 * (1 - std::exp(-after / 300.0)) + 100) << after;

    // Settled means within 100 counts of the setpoint within 5 s. The last frame read is printed
    // if that never happens.
    QList<QByteArray> settled;
    EXPECT_TRUE(WaitUntil(
        [&] {
            settled = Fields(Ask("A\r"));
            return settled.size() == 8 && std::abs(settled[4].toDouble() - 32000) <= 100;
        },
        5000))
        << settled.join(' ').constData();
    EXPECT_GT(settled.value(6).toDouble(), 0.0) << "the totaliser counts the flow";

    Ask("A0\r");
    // Back at setpoint 0, the flow has to fall all the way to zero within 8 s.
    EXPECT_TRUE(WaitUntil([&] { return Fields(Ask("A\r")).value(4) == "+00000"; }, 8000));
}

TEST_F(AlicatEmulator, SetpointInStandardMillilitresBeforeCountsAreSelected) {
    const QList<QByteArray> f = Fields(Ask("A25\r"));
    // Without UseCounts the setpoint is read in standard mL/min.
    EXPECT_EQ(f[5], "+025.00"); // half of 50 mL/min
}

TEST_F(AlicatEmulator, FlowAboveFullScaleRaisesMOV) {
    UseCounts();
    // 70400 counts is 110 %, so full scale is 64000 counts, and the 32000 used elsewhere is half
    // of it.
    Ask("A70400\r"); // 110 %
    QByteArray over;
    EXPECT_TRUE(WaitUntil([&] { return (over = Ask("A\r")).endsWith(" N2 MOV\r"); }, 5000))
        << over.constData();
    Ask("A32000\r");
    // Once the flow returns below full scale, the MOV code clears by itself.
    EXPECT_TRUE(WaitUntil([&] { return Ask("A\r").endsWith(" N2\r"); }, 5000));
}

TEST_F(AlicatEmulator, InjectedStatusCodesFollowTheGasName) {
    ASSERT_TRUE(emu.Control("mfc1 status=HLD VOV"));
    EXPECT_TRUE(Ask("A\r").endsWith(" N2 HLD VOV\r"));
    ASSERT_TRUE(emu.Control("mfc1 clear"));
    EXPECT_TRUE(Ask("A\r").endsWith(" N2\r"));
}

TEST_F(AlicatEmulator, FrameArrivingInPiecesIsAnsweredOnce) {
    // The frame is written in four pieces 30 ms apart; the emulator must join them and answer only
    // after the CR.
    for (const QByteArray piece : {"A", "G ", "6", "\r"}) {
        ASSERT_TRUE(line.Write(piece));
        QThread::msleep(30);
    }
    const QByteArray reply = line.ReadFor(400);
    EXPECT_TRUE(reply.endsWith(" H2\r")) << reply.constData();
    EXPECT_EQ(reply.count('\r'), 1);
    // The transcript records the joined frame once, not the separate pieces.
    EXPECT_EQ(emu.Received("mfc1"), QStringList({"AG 6\r"}));
}

TEST_F(AlicatEmulator, IgnoresFramesAtOtherLineSettings) {
    TSerialLine wrong;
    // The fixture's own line is closed first, so only the wrongly configured client is on the
    // port. Each setting must draw no reply within 400 ms.
    for (const auto& [baud, stopBits] : {std::pair{9600, 1}, {38400, 1}, {19200, 2}}) {
        line.Close();
        ASSERT_TRUE(wrong.Open(emu.Port("mfc1"), baud, stopBits));
        EXPECT_TRUE(wrong.Exchange("A\r", AlicatEnd, 400).isEmpty())
            << baud << " baud, stop bits " << stopBits;
        wrong.Close();
    }
    ASSERT_TRUE(line.Open(emu.Port("mfc1"), 19200));
    EXPECT_FALSE(Ask("A\r").isEmpty());
    // The emulator's log has to say that the frames were ignored.
    EXPECT_TRUE(emu.Log().contains("ignored")) << emu.Log().toStdString();
}

TEST_F(AlicatEmulator, AnswersOnlyItsOwnUnitID) {
    // A frame for unit B and a pump-style frame are both left unanswered, while the controller's
    // own unit A is still served.
    EXPECT_TRUE(line.Exchange("B\r", AlicatEnd, 400).isEmpty());
    EXPECT_TRUE(line.Exchange("/1?22\r", AlicatEnd, 400).isEmpty());
    EXPECT_FALSE(Ask("A\r").isEmpty());
}

} // namespace
