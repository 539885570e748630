#include "SerialLine.h"
#include "common/EmulatorProcess.h"
#include "common/WaitUntil.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr char Ready = '`';
constexpr char Busy = '@';

class Psd4Emulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emu.Start({"--pump", "pump"})) << emu.ErrorString().toStdString();
        ASSERT_TRUE(line.Open(emu.Port("pump"), 9600));
    }
    QByteArray Ask(const QByteArray& command) { return line.Exchange("/1" + command + "\r", Psd4End); }
    char Status(const QByteArray& command) {
        const QByteArray reply = Ask(command);
        return reply.size() >= 3 && reply.startsWith("/0") ? reply[2] : '\0';
    }
    // The reply's data between the status character and end-of-text.
    QByteArray Data(const QByteArray& command) { return Ask(command).mid(3).chopped(Psd4End.size()); }
    // Until the status character's ready bit (0x20) is set, whatever the error code.
    bool WaitReady(int timeoutMs) {
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            if (Status("Q") & 0x20)
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    void Initialise() {
        ASSERT_EQ(Status("ZN1R"), Busy);
        ASSERT_TRUE(WaitReady(5000));
    }

    TEmulatorProcess emu;
    TSerialLine line;
};

TEST_F(Psd4Emulator, IdentificationAndStatusReplies) {
    EXPECT_EQ(Ask("?22"), "/0`255\x03\r\n");
    EXPECT_EQ(Ask("Q"), "/0`\x03\r\n");
    EXPECT_EQ(Ask(""), "/0`\x03\r\n"); // an empty command only reports
    EXPECT_TRUE(line.Exchange("/2Q\r", Psd4End, 300).isEmpty()) << "another pump's address";
}

TEST_F(Psd4Emulator, BusyWhileAMoveRunsThenReadyAtTheTarget) {
    Initialise();
    EXPECT_EQ(Data("?").toInt(), 0);
    EXPECT_EQ(Status("V4000IA24000R"), Busy); // valve turn, then 6000 half-steps at 4000/s
    EXPECT_EQ(Status("Q"), Busy);
    int midway = 0;
    EXPECT_TRUE(WaitUntil([&] { return (midway = Data("?").toInt()) > 0; }, 3000));
    EXPECT_LT(midway, 24000);
    EXPECT_EQ(Status("A0R"), 'O') << "a new command while busy is refused";
    ASSERT_TRUE(WaitReady(5000));
    EXPECT_EQ(Data("?").toInt(), 24000);
    EXPECT_EQ(Data("?6"), "i");
}

TEST_F(Psd4Emulator, TerminateStopsARunningLoop) {
    Initialise();
    for (const QByteArray stop : {"T", "TR"}) {
        ASSERT_EQ(Status("gIV6000A24000OV8A0GR"), Busy); // endless dispense loop
        QThread::msleep(200);
        EXPECT_EQ(Status("Q"), Busy);
        EXPECT_EQ(Status(stop), Ready) << stop.constData();
        const int stoppedAt = Data("?").toInt();
        QThread::msleep(300);
        EXPECT_EQ(Status("Q"), Ready);
        EXPECT_EQ(Data("?").toInt(), stoppedAt) << "the plunger stays where it stopped";
    }
}

TEST_F(Psd4Emulator, LoopsRepeatTheirCount) {
    Initialise();
    struct Case {
        QByteArray program;
        int position;
    };
    for (const Case& c : {Case{"V10000gP100G5R", 500}, Case{"ggP10G3G2R", 500 + 60}, Case{"gD10G0R", 0}}) {
        ASSERT_NE(Status(c.program), 'b') << c.program.constData();
        ASSERT_TRUE(WaitReady(5000)) << c.program.constData();
        EXPECT_EQ(Data("?").toInt(), c.position) << c.program.constData();
    }
    // The endless "gD10G0" ends when the plunger reaches the top: an operand error.
    EXPECT_EQ(Status("Q"), 'c');
}

TEST_F(Psd4Emulator, ErrorCodesInTheStatusCharacter) {
    struct Case {
        QByteArray command;
        char status;
    };
    // Before initialisation a plunger move is refused with "syringe not initialised".
    EXPECT_EQ(Status("A100R"), 'g');
    Initialise();
    for (const Case& c :
         {Case{"X", 'b'}, Case{"gA10", 'b'}, Case{"A10G2R", 'b'}, Case{"RA10", 'b'}, Case{"A99999R", 'c'},
          Case{"V0R", 'c'}, Case{"N5R", 'c'}, Case{"IR5", 'c'}, Case{"?99", 'c'}, Case{"N0A24000R", 'c'}}) {
        EXPECT_EQ(Status(c.command), c.status) << c.command.constData();
    }
    // No plunger move with the valve in bypass.
    EXPECT_EQ(Status("BR"), Busy);
    ASSERT_TRUE(WaitReady(2000));
    EXPECT_EQ(Status("A100R"), 'k');
    // An error stays in the status until the next good command.
    EXPECT_EQ(Status("Q"), 'k');
    EXPECT_EQ(Status("OR"), Busy);
    ASSERT_TRUE(WaitReady(2000));
}

TEST_F(Psd4Emulator, StoredCommandRunsOnR) {
    Initialise();
    EXPECT_EQ(Status("A1000"), Ready);
    EXPECT_EQ(Data("?").toInt(), 0);
    EXPECT_EQ(Status("R"), Busy);
    ASSERT_TRUE(WaitReady(2000));
    EXPECT_EQ(Data("?").toInt(), 1000);
}

TEST_F(Psd4Emulator, RunsEveryCommandTheProgramSends) {
    Initialise();
    // Dispense loops (continuous and stepwise), priming with three loops, syringe change.
    for (const QByteArray command : {"gIV6000A24000OV8A0GR", "gIV6000A24000OV1000gD1M268G24000GR",
                                     "V3000gIA24000OA0G3R", "V4000IA24000R"}) {
        EXPECT_EQ(Status("TR"), Ready);
        EXPECT_EQ(Status(command), Busy) << command.constData();
        QThread::msleep(100);
        EXPECT_EQ(Status("Q"), Busy) << command.constData();
    }
    EXPECT_EQ(Status("T"), Ready);
}

TEST_F(Psd4Emulator, FrameArrivingInPiecesAndNoiseBeforeIt) {
    // The device search asks every port for a controller first.
    for (const QByteArray piece : {"A??M5\r\r", "/", "1?", "22", "\r"}) {
        ASSERT_TRUE(line.Write(piece));
        QThread::msleep(30);
    }
    EXPECT_EQ(line.ReadFor(300), "/0`255\x03\r\n");
    EXPECT_EQ(emu.Received("pump"), QStringList({"A??M5\r", "\r", "/1?22\r"}));
}

} // namespace
