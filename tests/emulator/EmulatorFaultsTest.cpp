/*
 * Exercises the emulator's fault options and how each changes what a client sees on the port.
 * Options are set at run time with Control lines of the form "<instrument> <option>", or on the
 * command line after the instrument name. The fixture starts one controller and one pump and opens
 * both lines. Most tests set a fault, observe it, then send "clear" and check that normal
 * behaviour returns.
 */
#include "SerialLine.h"
#include "common/EmulatorProcess.h"
#include "common/WaitUntil.h"

#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// This is the controller's unaltered default status reply, the reference for every comparison
// below.
const QByteArray Frame = "A +014.70 +025.00 +000.00 +000.00 +000.00 +0000.0 N2\r";

class EmulatorFaults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emu.Start({"--mfc", "mfc1", "--pump", "pump"})) << emu.ErrorString().toStdString();
        ASSERT_TRUE(mfc.Open(emu.Port("mfc1"), 19200));
        ASSERT_TRUE(pump.Open(emu.Port("pump"), 9600));
    }
    QByteArray AskMfc(int timeoutMs = 600) { return mfc.Exchange("A\r", AlicatEnd, timeoutMs); }

    TEmulatorProcess emu;
    TSerialLine mfc;
    TSerialLine pump;
};

TEST_F(EmulatorFaults, SilentGarbleAndCutChangeTheReply) {
    ASSERT_TRUE(emu.Control("mfc1 silent"));
    // A silent controller sends nothing within 400 ms.
    EXPECT_TRUE(AskMfc(400).isEmpty());

    ASSERT_TRUE(emu.Control("mfc1 clear"));
    ASSERT_TRUE(emu.Control("mfc1 garble"));
    const QByteArray garbled = AskMfc();
    ASSERT_EQ(garbled.size(), Frame.size());
    EXPECT_EQ(garbled[0], 'A');
    EXPECT_TRUE(garbled.endsWith('\r')) << "the frame still ends where it should";
    EXPECT_NE(garbled, Frame);
    // mid(1).chopped(1) drops the first and last bytes; no space may remain between them.
    EXPECT_EQ(garbled.mid(1).chopped(1).indexOf(' '), -1) << "nothing in it reads as intended";

    ASSERT_TRUE(emu.Control("mfc1 clear"));
    ASSERT_TRUE(emu.Control("mfc1 cut"));
    // The cut reply has no terminator, so Exchange waits its full 400 ms. With 53 bytes, integer
    // division leaves the first 26.
    const QByteArray cut = mfc.Exchange("A\r", AlicatEnd, 400);
    EXPECT_EQ(cut, Frame.left(Frame.size() / 2));

    ASSERT_TRUE(emu.Control("mfc1 clear"));
    EXPECT_EQ(AskMfc(), Frame);
    // The transcript shows what really went out.
    EXPECT_EQ(emu.Sent("mfc1"), QStringList({QString::fromLatin1(garbled), QString::fromLatin1(cut),
                                             QString::fromLatin1(Frame)}));
}

TEST_F(EmulatorFaults, DelayHoldsTheReplyBack) {
    ASSERT_TRUE(emu.Control("mfc1 delay=600"));
    ASSERT_TRUE(mfc.Write("A\r"));
    // With a 600 ms delay nothing arrives in the first 300 ms, and the whole frame follows within
    // 1.5 s.
    EXPECT_TRUE(mfc.ReadFor(300).isEmpty());
    EXPECT_EQ(mfc.ReadUntil(AlicatEnd, 1500), Frame);
}

TEST_F(EmulatorFaults, DropEveryLosesEveryNthReply) {
    ASSERT_TRUE(emu.Control("pump dropevery=3"));
    QList<bool> answered;
    for (int i = 0; i < 6; ++i)
        answered << !pump.Exchange("/1Q\r", Psd4End, 300).isEmpty();
    // With dropevery=3 the third and sixth requests go unanswered.
    EXPECT_EQ(answered, QList<bool>({true, true, false, true, true, false}));
}

TEST_F(EmulatorFaults, BusyPumpCannotBeStoppedUntilCleared) {
    ASSERT_TRUE(emu.Control("pump busy"));
    // A busy pump reports '@' where it would report '`'. Terminate does not change that, and the
    // initialise command gets status 'O'.
    EXPECT_EQ(pump.Exchange("/1?22\r", Psd4End), "/0@255\x03\r\n");
    EXPECT_EQ(pump.Exchange("/1T\r", Psd4End), "/0@\x03\r\n");
    EXPECT_EQ(pump.Exchange("/1ZN1R\r", Psd4End), "/0O\x03\r\n");
    ASSERT_TRUE(emu.Control("pump clear"));
    EXPECT_EQ(pump.Exchange("/1?22\r", Psd4End), "/0`255\x03\r\n");
}

// An overload stops the pump; the error stays in every reply and commands are refused until
// the fault is cleared and the pump initialised again.
TEST_F(EmulatorFaults, OverloadPersistsUntilClearedAndInitialised) {
    // The pump is initialised first, so the overload hits a working pump.
    EXPECT_EQ(pump.Exchange("/1ZN1R\r", Psd4End), "/0@\x03\r\n");
    ASSERT_TRUE(emu.Control("pump overload"));
    EXPECT_EQ(pump.Exchange("/1Q\r", Psd4End), "/0i\x03\r\n");
    EXPECT_EQ(pump.Exchange("/1A100R\r", Psd4End), "/0i\x03\r\n");
    ASSERT_TRUE(emu.Control("pump clear"));
    // Clearing the fault alone is not enough: the error status stays until the pump is initialised
    // again.
    EXPECT_EQ(pump.Exchange("/1Q\r", Psd4End), "/0i\x03\r\n");
    EXPECT_EQ(pump.Exchange("/1ZN1R\r", Psd4End), "/0@\x03\r\n");
    // After the new initialisation the pump reports busy while it runs.
    EXPECT_EQ(pump.Exchange("/1Q\r", Psd4End).at(2), '@');
}

TEST_F(EmulatorFaults, IgnoredSetpointsAreAnsweredButNotFollowed) {
    ASSERT_TRUE(emu.Control("mfc1 ignoresetpoints"));
    const QByteArray reply = mfc.Exchange("A32\r", AlicatEnd);
    EXPECT_TRUE(reply.startsWith("A ")) << reply.constData();
    // The setpoint command gets a normal-looking reply, yet the next frame equals the default one,
    // so the setpoint field kept its old value.
    EXPECT_EQ(AskMfc(), Frame);
}

// An empty cylinder or a closed line: the controller holds the setpoint it was given, but the
// flow falls to nothing, and comes back once gas is there again.
TEST_F(EmulatorFaults, NoFlowTakesTheSetpointButDeliversNoGas) {
    // Field 4 is the mass flow and field 5 the setpoint; SkipEmptyParts ignores repeated spaces.
    const auto fields = [&] { return QString::fromLatin1(AskMfc()).split(' ', Qt::SkipEmptyParts); };
    const auto massFlow = [&] { return fields().value(4).toDouble(); };
    ASSERT_TRUE(emu.Control("mfc1 noflow"));
    EXPECT_TRUE(mfc.Exchange("A25\r", AlicatEnd).startsWith("A "));
    EXPECT_FALSE(WaitUntil([&] { return massFlow() > 1.0; }, 1500)) << "five time constants of the valve";
    EXPECT_DOUBLE_EQ(fields().value(5).toDouble(), 25.0) << "the setpoint was taken";

    ASSERT_TRUE(emu.Control("mfc1 clear"));
    // After clear the flow has to reach 25 ± 0.5 within 3 s.
    EXPECT_TRUE(WaitUntil([&] { return std::abs(massFlow() - 25.0) < 0.5; }, 3000));
}

TEST_F(EmulatorFaults, UnplugRemovesThePortAndClearPlugsItBack) {
    ASSERT_TRUE(emu.Control("mfc1 unplugafter=200"));
    EXPECT_EQ(AskMfc(), Frame);
    EXPECT_TRUE(
        WaitUntil([&] { return !QFileInfo::exists(emu.Port("mfc1")) && !mfc.StillConnected(); }, 5000));
    EXPECT_TRUE(pump.StillConnected()) << "the other instrument is not affected";

    ASSERT_TRUE(emu.Control("mfc1 clear"));
    ASSERT_TRUE(QFileInfo::exists(emu.Port("mfc1")));
    // The old descriptor is dead, so the line has to be reopened on the recreated port.
    ASSERT_TRUE(mfc.Open(emu.Port("mfc1"), 19200));
    EXPECT_EQ(AskMfc(), Frame);
}

TEST(EmulatorFaultOptions, FaultsFromTheCommandLine) {
    TEmulatorProcess emu;
    // Options follow the instrument name, separated by commas, exactly as in a runtime Control
    // line.
    ASSERT_TRUE(emu.Start({"--mfc", "mfc1,fullscale=100,status=MOV,delay=10", "--pump", "pump,silent"}))
        << emu.ErrorString().toStdString();
    TSerialLine mfc, pump;
    ASSERT_TRUE(mfc.Open(emu.Port("mfc1"), 19200));
    ASSERT_TRUE(pump.Open(emu.Port("pump"), 9600));
    EXPECT_TRUE(mfc.Exchange("A\r", AlicatEnd).endsWith(" N2 MOV\r"));
    EXPECT_TRUE(pump.Exchange("/1Q\r", Psd4End, 400).isEmpty());
}

TEST(EmulatorFaultOptions, RefusedOptions) {
    TEmulatorProcess emu;
    ASSERT_TRUE(emu.Start({"--mfc", "mfc1", "--pump", "pump"})) << emu.ErrorString().toStdString();
    // The refusals cover options that belong to the other instrument type, bad values, an unknown
    // instrument and a name with no option.
    for (const char* line :
         {"mfc1 busy", "pump status=MOV", "mfc1 overload", "pump ignoresetpoints", "pump noflow",
          "mfc1 idmodel=maybe", "mfc1 bogus", "mfc1 delay=-5", "mfc1 dropevery=x", "mfc1 gas=1001",
          "mfc1 fullscale=0", "nothere silent", "mfc1"})
        EXPECT_FALSE(emu.Control(line)) << line;
    EXPECT_TRUE(emu.Control("mfc1 delay=5,garble")) << "a comma list applies every option";
    EXPECT_TRUE(emu.Control(emu.Port("pump") + " clear")) << "the full path works as well";

    // A bad command line stops before creating any port.
    for (const QStringList& args :
         {QStringList{"--mfc", "m,bogus"}, QStringList{"--pump", "p,status=MOV"},
          QStringList{"--mfc", "m,gas=999"}, QStringList{"--frob"}, QStringList{}}) {
        TEmulatorProcess bad;
        EXPECT_FALSE(bad.Start(args)) << args.join(' ').toStdString();
        // A refused start must leave no file at the port path.
        EXPECT_FALSE(QFileInfo::exists(bad.Port("m"))) << args.join(' ').toStdString();
    }
}

} // namespace
