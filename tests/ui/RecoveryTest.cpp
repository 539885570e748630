// A pump stopped on an overload is brought back from the window while the run goes on.

#include "EmulatedSearch.h"

class RecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void AnOverloadedPumpIsReconnectedAndGoesOn();
};

// Walks one pump through a full recovery: configured and running under direct control, stopped by
// an overload the emulator raises, refused by the tools, cleared, reconnected, and checked to
// carry on at the same setpoint.
void RecoveryTest::AnOverloadedPumpIsReconnectedAndGoesOn() {
    TEmulatorProcess emulator;
    TWindowFixture f;
    QVERIFY(SearchEmulated(emulator, f));
    // Row 2 is the pump, because the search lists the two emulated controllers first and the pump
    // third.
    f.ClickDevice(2);
    TWindowFixture::PickFluid(f.Window->TabSheetConfigure->ComboBoxDeviceFluidPump, 1001);
    f.Window->TabSheetConfigure->EditDeviceName->setText(QStringLiteral("Humidifier"));
    QTest::mouseClick(f.Button("ButtonApplyConfiguration"), Qt::LeftButton);
    QCOMPARE(f.Cell(2, TDeviceListView::colState), QStringLiteral("Ready"));
    TWindowFixture::Type(f.Edit("RtDoubleEditDirectControlDesiredFlow"), QStringLiteral("20"));
    QTest::mouseClick(f.Button("ButtonApplyFlow"), Qt::LeftButton);
    // Starting the engine timer begins the periodic polling, so frames go out to the pump; waiting
    // for that frame shows the worker is talking to the pump before the overload is raised.
    f.Window->Core().TimerEngine().start();
    QTRY_VERIFY_WITH_TIMEOUT(AnyFrameContains(emulator.Received("pump"), QStringLiteral("gIV")), 20000);

    // Control reports whether the emulator took the command; the state cell is then polled for up
    // to 20 s because the error only reaches the list once the worker has seen it.
    QVERIFY(emulator.Control("pump overload"));
    QTRY_COMPARE_WITH_TIMEOUT(f.Cell(2, TDeviceListView::colState), QStringLiteral("Device error"), 20000);
    // The tools refuse a configured pump and say what to do.
    QTest::mouseClick(f.Button("ButtonChangeSyringe"), Qt::LeftButton);
    QVERIFY(f.Messages().last().contains(QStringLiteral("\"Reconnect selected device\"")));

    QVERIFY(emulator.Control("pump clear"));
    // Transcript and log are both emptied before the reconnect, so the checks below see only what
    // the reconnect itself produced.
    emulator.ClearTranscript();
    f.ClearLog();
    QTest::mouseClick(f.Button("ButtonReconnectDevice"), Qt::LeftButton);
    const QString who = QStringLiteral("Humidifier on ") + emulator.Port("pump") + QStringLiteral(": ");
    // The log is read once, straight after the click and without waiting, so every reconnect step
    // asserted below must already have happened by then.
    const QStringList log = f.LogMessages();
    QVERIFY2(log.contains(who + QStringLiteral("reconnecting: stopping its worker")),
             qPrintable(log.join('\n')));
    QVERIFY2(log.contains(who + QStringLiteral("the pump answered and was initialised: Ready, No error")),
             qPrintable(log.join('\n')));
    // The stored 20 % setpoint is handed to the new worker, which is why the state reads Direct
    // right after the reconnect and not Ready.
    QVERIFY(log.contains(who + QStringLiteral("direct setpoint 20 % handed to the new worker")));
    QCOMPARE(f.Cell(2, TDeviceListView::colState), QStringLiteral("Direct"));
    // Initialised again, and the dispense command goes out again.
    QVERIFY(emulator.Received("pump").contains(QStringLiteral("/1ZN1R\r")));
    // The same frame as before the overload goes out again, so polling carries on with the new
    // worker; the second state check shows the device stayed in Direct while it did.
    QTRY_VERIFY_WITH_TIMEOUT(AnyFrameContains(emulator.Received("pump"), QStringLiteral("gIV")), 20000);
    QCOMPARE(f.Cell(2, TDeviceListView::colState), QStringLiteral("Direct"));
}

QTEST_MAIN(RecoveryTest)
#include "RecoveryTest.moc"
