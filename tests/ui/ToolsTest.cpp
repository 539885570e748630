// The "Tools" tab: its refusals, and the frames it sends to unconfigured instruments.

#include "EmulatedSearch.h"
#include "ui/ToolsTab.h"

class ToolsTest : public QObject {
    Q_OBJECT
private slots:
    void ToolsRefuseTheDemoDevice();
    void ToolsTalkToTheUnconfiguredInstruments();
};

void ToolsTest::ToolsRefuseTheDemoDevice() {
    TWindowFixture f;
    QTest::mouseClick(f.Button("ButtonPrimePump"), Qt::LeftButton);
    QVERIFY(f.LogMessages().contains(QStringLiteral("Cannot proceed: No valid device selected.")));
    QCOMPARE(f.Messages(), QStringList());

    f.ClickDevice(0);
    QTest::mouseClick(f.Button("ButtonDeviceInitialize"), Qt::LeftButton);
    QTest::mouseClick(f.Button("ButtonPrimePump"), Qt::LeftButton);
    QTest::mouseClick(f.Button("ButtonChangeSyringe"), Qt::LeftButton);
    QCOMPARE(f.Messages(), (QStringList{"There is no Initialize procedure for demo device",
                                        "No pump selected", "No pump selected"}));
    f.Captured.Clear();
    f.Configure(0);
    QTest::mouseClick(f.Button("ButtonDeviceInitialize"), Qt::LeftButton);
    QCOMPARE(f.Messages(),
             QStringList{QStringLiteral("Device thread is running, cannot proceed. Initialize can only "
                                        "be performed before Configuration is first applied")});
    QVERIFY(f.Window->centralWidget()->isEnabled());

    TToolsTab* tools = f.Window->TabSheetTools;
    QCOMPARE(tools->RtIntegerEditPrimePumpLoops->minimum(), 1);
    QCOMPARE(tools->RtIntegerEditPrimePumpLoops->maximum(), 10);
    QCOMPARE(tools->RtIntegerEditPrimePumpLoops->value(), 1);
}

void ToolsTest::ToolsTalkToTheUnconfiguredInstruments() {
    TEmulatorProcess emulator;
    TWindowFixture f;
    QVERIFY(SearchEmulated(emulator, f));

    // The controller first; then the pump's syringe change, and priming last: priming keeps
    // the pump busy for a while, and each tool waits for a free pump before it moves it.
    f.ClickDevice(0);
    QTest::mouseClick(f.Button("ButtonDeviceInitialize"), Qt::LeftButton);
    QCOMPARE(f.Messages(),
             (QStringList{"Clicking OK will start initialization of MFC device.", "Initialization done."}));
    QVERIFY(!emulator.Received("mfc1").isEmpty());
    QVERIFY(f.Window->centralWidget()->isEnabled());

    f.Captured.Clear();
    f.ClickDevice(2);
    emulator.ClearTranscript();
    QTest::mouseClick(f.Button("ButtonChangeSyringe"), Qt::LeftButton);
    QCOMPARE(
        f.Messages().value(0),
        QStringLiteral(
            "For safety, this will disable the form and stop any new changes on devices until completed."));
    const QStringList changed = emulator.Received("pump");
    QVERIFY2(AnyFrameContains(changed, QStringLiteral("/1ZN1R\r")), qPrintable(changed.join('|')));
    QVERIFY2(AnyFrameContains(changed, QStringLiteral("/1V4000IA24000R\r")), qPrintable(changed.join('|')));

    f.Captured.Clear();
    emulator.ClearTranscript();
    f.Window->TabSheetTools->RtIntegerEditPrimePumpLoops->setValue(3);
    QTest::mouseClick(f.Button("ButtonPrimePump"), Qt::LeftButton);
    QCOMPARE(f.Messages().value(0),
             QStringLiteral("For safety, this will disable the form and stop any new changes "
                            "on devices until completed. Software will be unresponsive until "
                            "pump stops."));
    const QStringList primed = emulator.Received("pump");
    QVERIFY2(AnyFrameContains(primed, QStringLiteral("/1ZN1R\r")), qPrintable(primed.join('|')));
    QVERIFY2(AnyFrameContains(primed, QStringLiteral("/1V3000gIA24000OA0G3R\r")),
             qPrintable(primed.join('|')));
    QVERIFY(f.Window->centralWidget()->isEnabled());
}

QTEST_MAIN(ToolsTest)
#include "ToolsTest.moc"
