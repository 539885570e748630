/*
 * Tests the tools the operator starts on the selected device: pump priming, syringe change and
 * controller initialization, together with their refusals. The fixture starts the core and its
 * timer engine and starts an emulator with one pump port and one controller port, adding a row for
 * each. It also installs an operator message handler that records every message and whether the
 * engine was running when it appeared. Each test selects a port in the view and calls a click
 * handler. It then compares the frames the emulator received, the messages shown and the window's
 * enable states.
 */
#include "CoreFixture.h"
#include "common/EmulatorProcess.h"
#include "common/WaitUntil.h"

#include <gtest/gtest.h>

namespace {
// The first line of each message (a refusal may go on to say what to do instead).
QStringList FirstLines(const QStringList& messages) {
    // Keeps the text before the first newline; a message without one is kept whole.
    QStringList lines;
    for (const QString& message : messages)
        lines.append(message.section(QLatin1Char('\n'), 0, 0));
    return lines;
}
// Drops every status query frame, so the expected frames list only the tool's commands, however
// many queries were sent meanwhile.
QStringList WithoutStatusQueries(const QStringList& frames) {
    QStringList rest;
    for (const QString& frame : frames) {
        if (frame != QLatin1String("/1Q\r"))
            rest.append(frame);
    }
    return rest;
}
// The opening shared by the tools' safety messages; priming appends a further sentence to it.
const QString kSafety =
    QStringLiteral("For safety, this will disable the form and stop any new changes on devices "
                   "until completed.");
} // namespace

class DeviceTools : public TCoreFixture {
protected:
    void SetUp() override {
        Start();
        Core.TimerEngine().start();
        ASSERT_TRUE(Emulator.Start({"--pump", "pump", "--mfc", "mfc"})) << qPrintable(Emulator.ErrorString());
        AddPump(Emulator.Port("pump"));
        // The controller row is a copy of COMX, moved to the emulator's port and given a real
        // controller type.
        TDeviceInfo mfc = Device(QStringLiteral("COMX"));
        mfc.COMPort = Emulator.Port("mfc");
        mfc.DevType = dtMFCA;
        Core.MutableDevicesLocal().Append(mfc);
        // Whether the engine was paused while a message of the tool was shown.
        Previous = SetOperatorMessageHandler([this](const QString& text) {
            Shown.append(text);
            EngineRunningAtMessage.append(Core.TimerEngine().isActive());
        });
    }
    void TearDown() override { SetOperatorMessageHandler(Previous); }
    void Focus(const QString& port) { View.Select({port}); }
    // Each tool disables the window once, enables it once, and leaves the engine running.
    void ExpectWindowGivenBack() {
        EXPECT_EQ(View.Enabled, (QList<bool>{false, true}));
        EXPECT_TRUE(Core.TimerEngine().isActive());
    }

    // The pump driver measures its waits on the program clock: they must run in real time here.
    TScopedClock RealClock{nullptr};
    TEmulatorProcess Emulator;
    TOperatorMessageHandler Previous;
    QStringList Shown;
    QList<bool> EngineRunningAtMessage;
};

TEST_F(DeviceTools, PrimingSendsTheLoopCountAndEndsWithoutMessageWhileThePumpRuns) {
    Focus(Emulator.Port("pump"));
    Core.ButtonPrimePumpClick(3);
    EXPECT_EQ(WithoutStatusQueries(Emulator.Received("pump")),
              (QStringList{"/1?22\r", "/1ZN1R\r", "/1V3000gIA24000OA0G3R\r"}));
    // Three loops outlast the 5 s wait: only the safety message.
    EXPECT_EQ(Shown,
              QStringList{kSafety + QStringLiteral(" Software will be unresponsive until pump stops.")});
    ExpectWindowGivenBack();
    // The pump is watched to the end of its loops, which the log then tells.
    const QString done = QStringLiteral("Humidifier on ") + Emulator.Port("pump") +
                         QStringLiteral(": priming (3 loops) finished");
    // The core keeps watching the pump until its loops end, which the wait below allows up to 60 s
    // for, and it stops watching once the finish is logged.
    EXPECT_TRUE(Core.PumpWorkWatched());
    EXPECT_TRUE(WaitUntil([&] { return View.Log.contains(done); }, 60000)) << qPrintable(View.Log.join('\n'));
    EXPECT_FALSE(Core.PumpWorkWatched());
}

// A pump that stops on an error while it primes: the log says so once it is at rest.
TEST_F(DeviceTools, PrimingThatEndsInAnErrorIsReported) {
    Focus(Emulator.Port("pump"));
    Core.ButtonPrimePumpClick(2);
    // The emulator is told to put the pump into overload while it primes.
    ASSERT_TRUE(Emulator.Control("pump overload"));
    const QString prefix =
        QStringLiteral("Humidifier on ") + Emulator.Port("pump") + QStringLiteral(": priming (2 loops) ");
    ASSERT_TRUE(WaitUntil([&] { return !View.LogStartingWith(prefix).isEmpty(); }, 30000));
    // There must be exactly one report with this prefix, and it gives the pump's error text.
    EXPECT_EQ(View.LogStartingWith(prefix),
              QStringList{prefix + QStringLiteral("ended in an error: Ready, Syringe overload - Occurs when "
                                                  "the syringe encounters excessive back pressure")});
}

// The engine keeps ticking for the running devices while a tool works.
TEST_F(DeviceTools, SyringeChangeMovesThePlungerWhileTheEngineRuns) {
    Focus(Emulator.Port("pump"));
    Core.ButtonChangeSyringeClick();
    EXPECT_EQ(WithoutStatusQueries(Emulator.Received("pump")),
              (QStringList{"/1?22\r", "/1ZN1R\r", "/1V4000IA24000R\r"}));
    EXPECT_EQ(Shown,
              (QStringList{kSafety, QStringLiteral("Change the syringe and click OK only after done.")}));
    // The engine was running when each of the two messages appeared.
    EXPECT_EQ(EngineRunningAtMessage, (QList<bool>{true, true}));
    ExpectWindowGivenBack();
    const QString done =
        QStringLiteral("Humidifier on ") + Emulator.Port("pump") + QStringLiteral(": syringe move finished");
    EXPECT_TRUE(WaitUntil([&] { return View.Log.contains(done); }, 5000)) << qPrintable(View.Log.join('\n'));
}

TEST_F(DeviceTools, InitializeRunsTheControllerProfile) {
    Focus(Emulator.Port("mfc"));
    Core.ButtonDeviceInitializeClick();
    const QStringList frames = Emulator.Received("mfc");
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.first(), QStringLiteral("A\r"));
    EXPECT_TRUE(frames.contains(QStringLiteral("AFACTORY RESTORE ALL\r")));
    EXPECT_EQ(Shown,
              (QStringList{"Clicking OK will start initialization of MFC device.", "Initialization done."}));
    EXPECT_EQ(EngineRunningAtMessage, (QList<bool>{true, true}));
    ExpectWindowGivenBack();
}

TEST_F(DeviceTools, RefusalsSendNothing) {
    // With a thread attached, the pump counts as configured and running, which the first and third
    // cases refuse.
    AttachIdlePumpThread(Emulator.Port("pump"));
    const struct {
        const char* Name;
        QString Port;
        // A pointer to the click handler, called through the core in the loop below.
        void (TCore::*Tool)();
        const char* Message;
    } cases[] = {
        {"syringe, running pump", Emulator.Port("pump"), &TCore::ButtonChangeSyringeClick,
         "Cannot perform on already configured and running pump"},
        {"syringe, not a pump", Emulator.Port("mfc"), &TCore::ButtonChangeSyringeClick, "No pump selected"},
        {"initialize, running pump", Emulator.Port("pump"), &TCore::ButtonDeviceInitializeClick,
         "Device thread is running, cannot proceed. Initialize can only be performed before Configuration is "
         "first "
         "applied"},
        {"initialize, demo", QStringLiteral("COMY"), &TCore::ButtonDeviceInitializeClick,
         "There is no Initialize procedure for demo device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Shown.clear();
        Focus(c.Port);
        (Core.*c.Tool)();
        EXPECT_EQ(FirstLines(Shown), QStringList{QLatin1String(c.Message)});
    }
    Shown.clear();
    Focus(Emulator.Port("pump"));
    // Priming takes a loop count, so it is checked outside the table of tools that take no
    // argument.
    Core.ButtonPrimePumpClick(1);
    Focus(Emulator.Port("mfc"));
    Core.ButtonPrimePumpClick(1);
    EXPECT_EQ(FirstLines(Shown),
              (QStringList{"Cannot perform on already configured and running pump", "No pump selected"}));
    // The refusal says what to do instead.
    EXPECT_TRUE(Shown.first().contains(QStringLiteral("\"Reconnect selected device\"")))
        << qPrintable(Shown.first());

    // With nothing selected, both tools log a refusal instead of showing a message, one line each.
    View.Select({});
    Shown.clear();
    Core.ButtonChangeSyringeClick();
    Core.ButtonDeviceInitializeClick();
    EXPECT_TRUE(Shown.isEmpty());
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Cannot proceed: No valid device selected.")).size(), 2);

    // No refusal sent any frame to either emulator port.
    EXPECT_TRUE(Emulator.Received("pump").isEmpty());
    EXPECT_TRUE(Emulator.Received("mfc").isEmpty());
    // The demo device was told there is nothing to do, with the window briefly disabled.
    EXPECT_EQ(View.Enabled, (QList<bool>{false, true}));
}

TEST_F(DeviceTools, InitializeOnThePumpIsRefused) {
    Focus(Emulator.Port("pump"));
    Core.ButtonDeviceInitializeClick();
    EXPECT_EQ(Shown, QStringList{QStringLiteral("There is no Initialize procedure for Pump device")});
    EXPECT_TRUE(Emulator.Received("pump").isEmpty());
}
