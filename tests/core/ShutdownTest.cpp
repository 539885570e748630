#include "CoreFixture.h"
#include "common/EmulatorProcess.h"
#include "common/WaitUntil.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

class Shutdown : public TCoreFixture {
protected:
    void SetUp() override { Start(); }
    // The configuration Apply of the window, for a device of the table.
    void Configure(const QString& port) {
        Row(port).FluidID = 8;
        ASSERT_TRUE(Core.ApplyConfiguration(port));
    }
    // Starts the emulator with one pump and adds it to the table; the pump's port.
    QString StartPump(const QString& instrument) {
        EXPECT_TRUE(Emulator.Start({"--pump", instrument})) << qPrintable(Emulator.ErrorString());
        const QString port = Emulator.Port(QStringLiteral("pump"));
        AddPump(port);
        return port;
    }
    QStringList WaitingLines() const {
        return View.LogStartingWith(QStringLiteral("Waiting for threads to stop. Active threads: "));
    }
    void ExpectUnconfigured() {
        for (const TDeviceInfo& row : Core.DevicesLocal()) {
            EXPECT_FALSE(row.Configured());
            EXPECT_EQ(row.Led, nullptr);
            EXPECT_EQ(row.FluidID, 0);
            EXPECT_TRUE(row.SegmentProgram.isEmpty());
            if (const auto* listed = View.Row(row.COMPort)) {
                EXPECT_EQ(listed->Cells[dlcState], QStringLiteral("Unknown"));
            }
        }
        EXPECT_EQ(View.Enabled.last(), true);
        EXPECT_EQ(View.Captions.last(), QStringLiteral("Vantor software 2024-07-31"));
        EXPECT_EQ(View.PanelHides, int(View.PanelTexts.size()));
        EXPECT_EQ(View.GraphClears.last(), true);
    }
    // A thread told to give up frees itself once its current exchange ends.
    static bool WaitUntilFreed(const QPointer<QThread>& thread) {
        return WaitUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return thread.isNull();
            },
            15000);
    }
    TEmulatorProcess Emulator;
};

TEST_F(Shutdown, WithNoDeviceNothingIsAwaited) {
    Core.FormClose();
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Active threads: ")),
              (QStringList{"Active threads: 0", "Active threads: 0"}));
    EXPECT_TRUE(WaitingLines().isEmpty());
    EXPECT_EQ(View.PanelTexts, QStringList{QStringLiteral(
                                   "In case on emergency, cut the power to any device to stop gas flow.")});
    EXPECT_EQ(View.Captions.first(),
              QStringLiteral(
                  "Waiting for communication threads to stop device actions and terminate. User interface "
                  "will be unresponsive until done. "));
    EXPECT_EQ(View.Log.last(), QStringLiteral("All threads terminated, marking devices unconfigured"));
    EXPECT_EQ(View.Shown.size(), 2);   // every row shown again
    EXPECT_TRUE(LogFiles().isEmpty()); // nothing measured: no empty data log
    ExpectUnconfigured();
}

TEST_F(Shutdown, ASimulatedControllerStopsAndAResetDeviceCanBeConfiguredAgain) {
    Configure(QStringLiteral("COMX"));
    QPointer<QThread> thread = Row(QStringLiteral("COMX")).ThreadMFC;
    QObject* firstLed = Row(QStringLiteral("COMX")).Led;
    ASSERT_TRUE(thread);
    EXPECT_EQ(View.LedOffColors.value(firstLed), clPurple);
    EXPECT_EQ(View.Shown.last().ControlMode, dcmIdle);

    Core.Resetsoftware1Click();
    EXPECT_FALSE(thread); // freed, not left behind
    EXPECT_EQ(View.FreedLeds, QList<QObject*>{firstLed});
    ASSERT_FALSE(WaitingLines().isEmpty());
    EXPECT_LE(WaitingLines().size(), 4);
    EXPECT_EQ(WaitingLines().last(), QStringLiteral("Waiting for threads to stop. Active threads: 0/1"));
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Active threads: ")).first(),
              QStringLiteral("Active threads: 1"));
    EXPECT_TRUE(LogFiles().isEmpty()); // nothing measured: no empty data log
    ExpectUnconfigured();

    Configure(QStringLiteral("COMX"));
    EXPECT_TRUE(Row(QStringLiteral("COMX")).Configured());
    EXPECT_EQ(View.LiveLedCount(), 1);
    // Applying twice starts no second thread and makes no second LED.
    QThread* second = Row(QStringLiteral("COMX")).ThreadMFC;
    Configure(QStringLiteral("COMX"));
    EXPECT_EQ(Row(QStringLiteral("COMX")).ThreadMFC, second);
    EXPECT_EQ(View.LiveLedCount(), 1);
    Core.FormClose();
    ExpectUnconfigured();
}

// Reset and close stop a running experiment only when the operator says so.
TEST_F(Shutdown, RunningDevicesAreStoppedOnlyAfterTheOperatorAgrees) {
    Configure(QStringLiteral("COMX"));
    Configure(QStringLiteral("COMY"));
    // Configured and idle, or direct at 0: nothing runs, nothing is asked.
    Row(QStringLiteral("COMY")).ControlMode = dcmDirect;
    EXPECT_TRUE(Core.FormCloseQuery());
    EXPECT_TRUE(Messages.Questions().isEmpty());

    Row(QStringLiteral("COMX")).ControlMode = dcmSegment;
    Row(QStringLiteral("COMY")).Setpoint_pct = 20;
    Messages.SetAnswer(false);
    EXPECT_FALSE(Core.FormCloseQuery());
    Core.Resetsoftware1Click();
    ASSERT_EQ(Messages.Questions().size(), 2);
    EXPECT_EQ(Messages.Questions()[0],
              QStringLiteral("2 devices are running (a segment program or a direct "
                             "setpoint): closing the window stops them.\n\nClose anyway?"));
    EXPECT_TRUE(
        Messages.Questions()[1].endsWith(QStringLiteral("\"Reset Devices\" stops them.\n\nReset anyway?")));
    // No: everything goes on as it was.
    EXPECT_TRUE(Row(QStringLiteral("COMX")).Configured());
    EXPECT_TRUE(Row(QStringLiteral("COMY")).Configured());
    EXPECT_TRUE(LogFiles().isEmpty());

    Row(QStringLiteral("COMX")).ControlMode = dcmIdle;
    Messages.SetAnswer(true);
    Core.Resetsoftware1Click();
    EXPECT_TRUE(Messages.Questions().last().startsWith(QStringLiteral("1 device is running ")));
    EXPECT_TRUE(Messages.Questions().last().contains(QStringLiteral(" stops it.")));
    EXPECT_TRUE(LogFiles().isEmpty()); // nothing measured: no empty data log
    ExpectUnconfigured();
}

TEST_F(Shutdown, APumpIsStoppedBeforeItsThreadIsFreed) {
    const QString port = StartPump(QStringLiteral("pump"));
    ASSERT_TRUE(Core.ApplyConfiguration(port));
    // Connected, initialised and awaited on this thread, before the worker runs.
    const QStringList startup = Emulator.Received(QStringLiteral("pump"));
    ASSERT_GE(startup.size(), 3);
    EXPECT_EQ(startup.mid(0, 3), (QStringList{"/1?22\r", "/1ZN1R\r", "/1Q\r"}));
    QPointer<QThread> thread = Row(port).ThreadPump;
    TPSD4Thread* running = Row(port).ThreadPump;
    ASSERT_TRUE(WaitUntil([&] { return running->GUIIn.DataTime > 0; }, 10000)); // it cycles

    Core.FormClose();
    EXPECT_FALSE(thread);
    EXPECT_TRUE(Emulator.Received(QStringLiteral("pump")).contains("/1T\r"));
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Device did not confirm its stop: ")).size(), 0);
    ExpectUnconfigured();
}

TEST_F(Shutdown, ASilentControllerDelaysTheShutdownOnlyUpToTheBound) {
    TEmulatorProcess emulator;
    ASSERT_TRUE(emulator.Start({"--mfc", "mfc1"})) << qPrintable(emulator.ErrorString());
    const QString port = emulator.Port(QStringLiteral("mfc1"));
    TDeviceInfo mfc = Device(QStringLiteral("COMX"));
    mfc.COMPort = port;
    mfc.DevType = dtMFCA;
    mfc.NameRole = QStringLiteral("Anode side");
    Core.MutableDevicesLocal().Append(mfc);
    Configure(port);
    TMFCThread* running = Row(port).ThreadMFC;
    ASSERT_TRUE(WaitUntil([&] { return running->GUIIn.DeviceStatus.DataTime > 0; }, 20000));
    ASSERT_TRUE(emulator.Control(QStringLiteral("mfc1 silent")));
    QPointer<QThread> thread = running;
    const qsizetype zeroSetpointsBefore = emulator.Received(QStringLiteral("mfc1")).count("A0\r");

    QElapsedTimer elapsed;
    elapsed.start();
    // Longer than one exchange without a reply, so that the stop has gone out once by then.
    EXPECT_TRUE(Core.TerminateThreads(5));
    EXPECT_LT(elapsed.elapsed(), 11000); // the bound, the poll, and no wait for the stuck exchange
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Device did not confirm its stop: ")),
              QStringList{QStringLiteral("Device did not confirm its stop: Anode side (") + port + ")"});
    EXPECT_EQ(WaitingLines().last(), QStringLiteral("Waiting for threads to stop. Active threads: 1/1"));
    ExpectUnconfigured();

    // Told to give up, the thread ends after its current exchange and frees itself (it may
    // already have, when the bound found it between exchanges).
    EXPECT_TRUE(WaitUntilFreed(thread));
    EXPECT_EQ(Core.PendingThreadCount(), 0);
    // Asked to stop, it closed the controller first (the emulator's transcript may lag).
    EXPECT_TRUE(WaitUntil(
        [&] { return emulator.Received(QStringLiteral("mfc1")).count("A0\r") > zeroSetpointsBefore; }, 5000));
}

TEST(CoreLifetime, ThreadsStillRunningAtTheEndAreStopped) {
    QTemporaryDir dir;
    TFakeCoreView view;
    QPointer<QThread> thread;
    {
        TCore core(view, dir.path());
        ASSERT_TRUE(core.ApplyConfiguration(QStringLiteral("COMY")));
        thread = core.DevicesLocal()[1].ThreadMFC;
        ASSERT_TRUE(WaitUntil(
            [&] { return core.DevicesLocal()[1].ThreadMFC->GUIIn.DeviceStatus.DataTime > 0; }, 5000));
    }
    EXPECT_TRUE(thread.isNull());
}

// A modal box would hold the wait (and its bound) until someone clicks: while the threads are
// awaited, messages go to the log pane, and afterwards to boxes again.
TEST_F(Shutdown, MessagesWhileWaitingForTheThreadsGoToTheLogPane) {
    Configure(QStringLiteral("COMX"));
    QTimer::singleShot(0, [] { ShowMessage(QStringLiteral("Set pump states failed. Used string: x")); });
    Core.FormClose();
    EXPECT_TRUE(Messages.Messages().isEmpty()) << qPrintable(Messages.Messages().join('\n'));
    EXPECT_TRUE(View.Log.contains(QStringLiteral("Message: Set pump states failed. Used string: x")));
    ExpectUnconfigured();

    ShowMessage(QStringLiteral("after"));
    EXPECT_EQ(Messages.Messages(), QStringList{QStringLiteral("after")});
}

// A pump that does not answer gets no worker, so it is never shown ready, and the operator is
// told which port; what was entered for it is kept for the next attempt.
TEST_F(Shutdown, APumpThatDoesNotAnswerIsNotConfigured) {
    const QString port = StartPump(QStringLiteral("pump,silent"));
    TDeviceSettings settings;
    settings.NameRole = QStringLiteral("Wet side");
    settings.FluidID = 1001;
    settings.SyringeSizeµL = 25;
    EXPECT_FALSE(Core.ConfigureDevice(port, settings));
    EXPECT_FALSE(Row(port).Configured());
    EXPECT_EQ(Row(port).NameRole, QStringLiteral("Wet side"));
    EXPECT_EQ(Row(port).MaxFlow_µlpm, 625);
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Selected G(fluid)ID:")),
              QStringList{QStringLiteral("Selected G(fluid)ID:1001")});
    EXPECT_EQ(View.LiveLedCount(), 0);
    EXPECT_EQ(Messages.Messages(),
              QStringList{QStringLiteral("The pump on ") + port +
                          QStringLiteral(" does not answer: configuration not applied")});
    // Only the identification was asked: no initialisation, no wait for a pump that is not there.
    EXPECT_EQ(Emulator.Received(QStringLiteral("pump")), QStringList{QStringLiteral("/1?22\r")});
}

// A pump that does not answer the stop has not stopped, however it looked before.
TEST_F(Shutdown, ASilentPumpDoesNotConfirmItsStop) {
    const QString port = StartPump(QStringLiteral("pump"));
    ASSERT_TRUE(Core.ApplyConfiguration(port));
    TPSD4Thread* running = Row(port).ThreadPump;
    ASSERT_TRUE(WaitUntil([&] { return running->GUIIn.DataTime > 0; }, 10000));
    ASSERT_TRUE(Emulator.Control(QStringLiteral("pump silent")));
    QPointer<QThread> thread = running;

    EXPECT_TRUE(Core.TerminateThreads(1.5));
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Device did not confirm its stop: ")),
              QStringList{QStringLiteral("Device did not confirm its stop: Humidifier (") + port + ")"});
    ExpectUnconfigured();
    EXPECT_TRUE(WaitUntilFreed(thread));
}
