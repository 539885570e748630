// The "Tools" tab: its refusals, and the frames it sends to unconfigured instruments.

#include "EmulatedSearch.h"
#include "ui/NumberEdits.h"
#include "ui/ToolsTab.h"

// Qt runs each private slot as a test function, and fills the rows of
// LoopCountIsNeverChangedSilently from the slot of the same name with the suffix _data.
class ToolsTest : public QObject {
    Q_OBJECT
private slots:
    void ToolsRefuseTheDemoDevice();
    void ToolsTalkToTheUnconfiguredInstruments();
    void LoopCountIsNeverChangedSilently_data();
    void LoopCountIsNeverChangedSilently();
};

// Row 0 is the one the window calls the demo device. Before any row is clicked, priming is refused
// only in the log, with no operator message.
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
    // Clears the captured messages so that the comparison below sees only the reply to the second
    // Initialize.
    f.Captured.Clear();
    f.Configure(0);
    QTest::mouseClick(f.Button("ButtonDeviceInitialize"), Qt::LeftButton);
    QCOMPARE(f.Messages(),
             QStringList{QStringLiteral("Device thread is running, cannot proceed. Initialize can only "
                                        "be performed before Configuration is first applied")});
    // A refused Initialize must leave the form usable.
    QVERIFY(f.Window->centralWidget()->isEnabled());

    TToolsTab* tools = f.Window->TabSheetTools;
    // The range 1 to 10 and the start value 1 are what the refusal text and the "above maximum"
    // and "below minimum" rows of LoopCountIsNeverChangedSilently rely on.
    QCOMPARE(tools->RtIntegerEditPrimePumpLoops->minimum(), 1);
    QCOMPARE(tools->RtIntegerEditPrimePumpLoops->maximum(), 10);
    QCOMPARE(tools->RtIntegerEditPrimePumpLoops->value(), 1);
}

// Runs against the emulator process: SearchEmulated must find its instruments before any tool is
// clicked. The frames each tool sends are then read back from the emulator's transcript.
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
    // Only checks that the controller received something; the exact frames of its initialisation
    // are not compared.
    QVERIFY(!emulator.Received("mfc1").isEmpty());
    QVERIFY(f.Window->centralWidget()->isEnabled());

    f.Captured.Clear();
    f.ClickDevice(2);
    // The transcript is cleared before each tool, so the frames checked below come only from that
    // tool.
    emulator.ClearTranscript();
    QTest::mouseClick(f.Button("ButtonChangeSyringe"), Qt::LeftButton);
    // Only the first message is fixed; messages that follow it, such as the end of the change, are
    // not compared.
    QCOMPARE(
        f.Messages().value(0),
        QStringLiteral(
            "For safety, this will disable the form and stop any new changes on devices until completed."));
    const QStringList changed = emulator.Received("pump");
    // On failure, QVERIFY2 prints every frame the pump received, joined by '|'.
    QVERIFY2(AnyFrameContains(changed, QStringLiteral("/1ZN1R\r")), qPrintable(changed.join('|')));
    QVERIFY2(AnyFrameContains(changed, QStringLiteral("/1V4000IA24000R\r")), qPrintable(changed.join('|')));

    f.Captured.Clear();
    emulator.ClearTranscript();
    // Sets the count directly rather than by typing, so this test does not depend on how typed
    // text is parsed.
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
    // The warnings say the form is disabled while a tool runs; by the time the click returns it
    // must be enabled again.
    QVERIFY(f.Window->centralWidget()->isEnabled());
}

// The decimal rows use a comma separator. "4,0" is accepted as the whole number 4, while "2,5" is
// refused.
void ToolsTest::LoopCountIsNeverChangedSilently_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("loops"); // the count the box holds afterwards; 0 when refused

    QTest::newRow("count") << "3" << 3;
    QTest::newRow("blanks around") << " 10 " << 10;
    QTest::newRow("whole with decimals") << "4,0" << 4;
    QTest::newRow("fraction") << "2,5" << 0;
    QTest::newRow("above maximum") << "11" << 0;
    QTest::newRow("below minimum") << "0" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
}

// Types 7 first and then empties the box, so that a refused entry can be seen to leave the last
// valid count, 7, in place. The log is cleared just before the click, so the log checks see only
// that click.
void ToolsTest::LoopCountIsNeverChangedSilently() {
    QFETCH(QString, typed);
    QFETCH(int, loops);
    TWindowFixture f;
    TRtIntegerEdit* box = f.Window->TabSheetTools->RtIntegerEditPrimePumpLoops;
    TWindowFixture::Type(box, QStringLiteral("7"));
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    TWindowFixture::Type(box, typed);
    f.ClearLog();
    QTest::mouseClick(f.Button("ButtonPrimePump"), Qt::LeftButton);

    QCOMPARE(box->text(), typed); // what was typed stays as typed
    // Refused rows carry 0 in the loops column, so loops > 0 is exactly the expected validity.
    QCOMPARE(box->EntryValid(), loops > 0);
    if (loops > 0) {
        // A valid count goes to the tool, which finds no pump to prime.
        QCOMPARE(box->value(), loops);
        QCOMPARE(f.Messages(), QStringList());
        // The device refusal in the log shows that the tool itself ran. In the refused case below,
        // its absence shows that the tool never ran.
        QVERIFY(f.LogMessages().contains(QStringLiteral("Cannot proceed: No valid device selected.")));
        return;
    }
    // Refused before any tool runs, naming the box and the range; the last valid count stays.
    QCOMPARE(box->value(), 7);
    QCOMPARE(f.Messages(), QStringList{QStringLiteral("Loops: \"") + typed +
                                       QStringLiteral("\" is not a whole number from 1 to 10")});
    QVERIFY(!f.LogMessages().contains(QStringLiteral("Cannot proceed: No valid device selected.")));

    // The arrow keys step a valid count within the limits and leave an invalid one alone.
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->text(), typed);
    TWindowFixture::Type(box, QStringLiteral("9"));
    box->setFocus();
    // Worked steps: 9 goes up to 10, stays at 10 because that is the maximum, then goes down to 9,
    // so the box ends where it started.
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down})
        QTest::keyClick(box, key);
    QCOMPARE(box->value(), 9);
    QCOMPARE(box->text(), QStringLiteral("9"));
}

QTEST_MAIN(ToolsTest)
#include "ToolsTest.moc"
