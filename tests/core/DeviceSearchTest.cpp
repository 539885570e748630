/*
 * Runs the device search against an emulator process that serves made-up controller and pump
 * ports, which reach the core through the PELORIX_EXTRA_PORTS environment variable. Each test
 * starts the core and its timer engine, starts the emulator with a port list and calls
 * Searchdevices1Click. It then checks the device table, the per-port scan log, progress, the raw
 * log, the window's enable states and the operator messages. ScanOf cuts the shared log into the
 * lines of one port's scan. The variable is process-wide, so TearDown removes it after every test,
 * including the tests that set it directly.
 */
#include "CoreFixture.h"
#include "common/EmulatorProcess.h"
#include "devices/alicat/AlicatMFC.h"

#include <QPointer>
#include <gtest/gtest.h>

// The search visits only the emulator's ports (the test main leaves the machine's own out).
class DeviceSearch : public TCoreFixture {
protected:
    void SetUp() override {
        Start();
        Core.TimerEngine().start(); // the search pauses the engine and lets it run again
    }
    void TearDown() override { qunsetenv("PELORIX_EXTRA_PORTS"); }
    // Exports the port list only after the emulator has started; on failure the variable is left
    // as it was, and false lets the caller's ASSERT stop the test.
    bool StartEmulator(const QStringList& args) {
        if (!Emulator.Start(args))
            return false;
        qputenv("PELORIX_EXTRA_PORTS", Emulator.Ports().toLocal8Bit());
        return true;
    }
    // The log lines from "Scanning port: " + port up to the next port.
    QStringList ScanOf(const QString& port) const {
        // The header must match a whole log line, so a port whose name only begins another port's
        // name is not taken for it; with no header an empty list comes back.
        const qsizetype start = View.Log.indexOf(QStringLiteral("Scanning port: ") + port);
        if (start < 0)
            return {};
        QStringList lines;
        // Lines after the header are taken up to the next header or the end of the log, so the
        // last port scanned runs to the end.
        for (qsizetype i = start + 1;
             i < View.Log.size() && !View.Log[i].startsWith(QStringLiteral("Scanning port: ")); ++i)
            lines.append(View.Log[i]);
        return lines;
    }
    TEmulatorProcess Emulator;
};

TEST_F(DeviceSearch, FindsControllersAndPumpsInPortOrder) {
    // COM3 drops every second reply: after the warm-up below, it misses the search's first
    // question and answers the second.
    ASSERT_TRUE(StartEmulator({"--mfc", "COM3,fullscale=500,dropevery=2", "--mfc",
                               "COM10,fullscale=5000,idmodel=on", "--pump", "PUMP"}))
        << qPrintable(Emulator.ErrorString());
    QString status;
    QString reply;
    ASSERT_TRUE(SendASCII(Emulator.Port("COM3"), QStringLiteral("A??M5\r"), true, status, reply));
    // Only the search's frames remain, so the count of two checked below means the unanswered
    // first question was asked once more.
    Emulator.ClearTranscript();
    Core.DataTableColumns();

    Core.Searchdevices1Click();

    const QString com3 = Emulator.Port("COM3");
    const QString com10 = Emulator.Port("COM10");
    const QString pump = Emulator.Port("PUMP");
    QStringList found;
    for (const TDeviceInfo& device : Core.DevicesLocal())
        found.append(device.COMPort);
    EXPECT_EQ(found, (QStringList{com10, com3, pump})); // sorted: COM10 before COM3
    QStringList scanned;
    for (const QString& line : View.Log)
        if (line.startsWith(QStringLiteral("Scanning port: ")))
            scanned.append(line.mid(15));
    EXPECT_EQ(scanned, found) << "no port of the machine's own is asked";
    EXPECT_EQ(View.Progress, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(Emulator.Received("COM3").count("A??M5\r"), 2);

    const TDeviceInfo first = Device(com10);
    EXPECT_EQ(first.DevType, dtMFCA);
    EXPECT_DOUBLE_EQ(first.FlowUnitDevice.pGasFlowMax, 5000);
    // A newly found controller is in direct mode with no fluid, and it counts as unconfigured
    // until settings are applied.
    EXPECT_EQ(first.ControlMode, dcmDirect);
    EXPECT_EQ(first.FluidID, -1);
    EXPECT_FALSE(first.Configured());
    EXPECT_EQ(Device(com3).DevType, dtMFCB);
    // COM3 names no model: its full scale is not known until the controller reports it.
    EXPECT_DOUBLE_EQ(Device(com3).FlowUnitDevice.pGasFlowMax, 0);
    EXPECT_TRUE(ScanOf(com3).contains(QStringLiteral("Full scale not in the identification; it is read from "
                                                     "the controller once the device is configured")));
    EXPECT_TRUE(ScanOf(com10).contains(QStringLiteral("Full scale: 5000 ml/min")));
    EXPECT_NE(Device(com3).Color, first.Color);
    const TDeviceInfo foundPump = Device(pump);
    EXPECT_EQ(foundPump.DevType, dtPump);
    EXPECT_EQ(foundPump.SyringeSizeµL, 12.5);
    EXPECT_EQ(foundPump.MaxFlow_µlpm, 1000);
    EXPECT_EQ(foundPump.FluidTemperatureC, 21.0);
    EXPECT_EQ(foundPump.FlowUnitUser.Name, DefaultFlowUnitPump().Name);

    ASSERT_NE(View.Row(com10), nullptr);
    // The list row holds the state, the product name, the type text and the name role.
    EXPECT_EQ(View.Row(com10)->Cells, (QStringList{"Unknown", "Vantor", "MFCA", first.NameRole}));
    EXPECT_EQ(View.Row(pump)->Cells, (QStringList{"Unknown", "Rusko", "Pump", foundPump.NameRole}));
    EXPECT_EQ(View.Row(QStringLiteral("COMX")), nullptr); // the simulated devices are gone

    // A controller answers the first probe, so its scan has no pump probe; the pump port is tried
    // as a controller first.
    EXPECT_EQ(ScanOf(com3).mid(0, 2), (QStringList{"...for MFC", "Valid MFC found!!!"}));
    EXPECT_EQ(ScanOf(pump), (QStringList{"...for MFC", "...for Pump", "Pump found!!!"}));
    EXPECT_TRUE(View.LogStartingWith(QStringLiteral("Found ports: ")).first().contains(com10 + "," + com3));
    EXPECT_TRUE(View.RawLog.contains(
        QStringLiteral("Searching for Vantor and Rusko devices, this may take a while\r\n")));
    EXPECT_TRUE(View.RawLog.endsWith(QStringLiteral("Click found devices to configure them\r\n")));
    EXPECT_TRUE(View.RawLog.contains(QStringLiteral("Finished searching devices\r\n\r\n")));

    // The window is disabled once for the search and enabled once at its end.
    EXPECT_EQ(View.Enabled, (QList<bool>{false, true}));
    EXPECT_TRUE(Core.TimerEngine().isActive());
    EXPECT_EQ(Core.MemoData().LineCount(), 0);
    EXPECT_EQ(View.DataClears, 1);
    EXPECT_EQ(View.GraphClears, QList<bool>{true});
    EXPECT_TRUE(LogFiles().contains(QStringLiteral("2024-07-31 14_05 log SearchDevicesClick.txt")));
    EXPECT_TRUE(Core.SearchDone());
}

TEST_F(DeviceSearch, SilentAndBusyPortsAreReportedWithTheirDetails) {
    ASSERT_TRUE(StartEmulator({"--pump", "BUSY,busy", "--mfc", "EMPTY,silent"}))
        << qPrintable(Emulator.ErrorString());
    Core.Searchdevices1Click();

    // A busy pump and a silent controller must both be absent from the table and leave the same
    // shape of scan.
    for (const QString name : {"BUSY", "EMPTY"}) {
        const QString port = Emulator.Port(name);
        SCOPED_TRACE(qPrintable(port));
        EXPECT_EQ(Core.DevicesLocal().DeviceIndexByPort(port), -1);
        const QStringList scan = ScanOf(port);
        // Three fixed lines come first, then one summary line that gives each probe's failure on
        // its own indented line.
        ASSERT_EQ(scan.size(), 4);
        EXPECT_EQ(scan.mid(0, 3), (QStringList{"...for MFC", "...for Pump", "No valid MFC or Pump on port"}));
        EXPECT_TRUE(scan[3].contains(QStringLiteral("    => Failed to communicate\r\n")));
        EXPECT_TRUE(scan[3].contains(QStringLiteral("    => No pump on port\r\n")));
    }
    EXPECT_TRUE(Core.SearchDone());
}

TEST_F(DeviceSearch, RunsOncePerRunAndStopsTheSimulatedDevicesFirst) {
    // With the variable empty and the machine's own ports left out by the test main, the search
    // visits no port.
    qputenv("PELORIX_EXTRA_PORTS", "");
    ASSERT_TRUE(Core.ApplyConfiguration(QStringLiteral("COMX")));
    // A QPointer turns null once the thread object is destroyed, which is how the test sees the
    // search stop the thread.
    QPointer<QThread> thread = Row(QStringLiteral("COMX")).ThreadMFC;

    Core.Searchdevices1Click();
    EXPECT_TRUE(thread.isNull());
    EXPECT_EQ(View.LiveLedCount(), 0);
    EXPECT_EQ(Core.DevicesLocal().DeviceIndexByPort(QStringLiteral("COMX")), -1);
    EXPECT_TRUE(Messages.Messages().isEmpty());

    // The row count and a cleared log show that the second search changes nothing and logs
    // nothing.
    const int rows = Core.DevicesLocal().Count();
    View.Log.clear();
    Core.Searchdevices1Click();
    EXPECT_EQ(
        Messages.Messages(),
        QStringList{QStringLiteral("Functionality to re-search for new devices is currently not finished. "
                                   "Instead, connect new devices, restart the program, and do a fresh device "
                                   "search.")});
    EXPECT_EQ(Core.DevicesLocal().Count(), rows);
    EXPECT_TRUE(View.Log.isEmpty());
}

TEST_F(DeviceSearch, PortsWithoutPermissionAreNamedOnceWithTheRemedy) {
    // Every port counts as forbidden, so that none (not even the machine's own) is opened.
    qputenv("PELORIX_EXTRA_PORTS", "/dev/ttyFORBIDDEN1:/dev/ttyFORBIDDEN2");
    QStringList asked;
    // Every port the search considers passes through this check. Returning true makes each port
    // count as without permission, and asked records which ports were checked.
    Core.SetPortAccessCheck([&asked](const QString& port) {
        asked.append(port);
        return true;
    });
    Core.Searchdevices1Click();

    EXPECT_TRUE(asked.contains(QStringLiteral("/dev/ttyFORBIDDEN1")));
    const QStringList scan = ScanOf(QStringLiteral("/dev/ttyFORBIDDEN2"));
    ASSERT_FALSE(scan.isEmpty());
    EXPECT_EQ(scan.first(), QStringLiteral("No permission to open /dev/ttyFORBIDDEN2"));
    // No port is probed once permission is lacking.
    EXPECT_TRUE(View.Log.filter(QStringLiteral("...for MFC")).isEmpty());
    ASSERT_EQ(Messages.Messages().size(), 1);
    const QString message = Messages.Messages().first();
    // The message names both ports separated by a comma, the group and the command to join it, and
    // has no busy-port wording.
    EXPECT_EQ(message, PortPermissionMessage(asked));
    for (const QString part :
         {"/dev/ttyFORBIDDEN1, /dev/ttyFORBIDDEN2", "\"dialout\"", "sudo adduser $USER dialout"})
        EXPECT_TRUE(message.contains(part)) << qPrintable(part);
    EXPECT_FALSE(message.contains(QStringLiteral("port in use")));
    EXPECT_TRUE(Core.SearchDone());
    EXPECT_EQ(Core.DevicesLocal().Count(), 0);

    // A later search in the same run brings no second permission pop-up.
    Core.Resetsoftware1Click();
    // The search after a reset meets the same ports, yet the single dialout message shows that the
    // pop-up is not repeated.
    Core.Searchdevices1Click();
    EXPECT_EQ(Messages.Messages().filter(QStringLiteral("dialout")).size(), 1);
}
