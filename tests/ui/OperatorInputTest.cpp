// Numbers the operator types reach the commands unchanged or are refused, and every tab shows
// the device the list focuses.

#include "EmulatedSearch.h"
#include "devices/alicat/MFCThread.h"
#include "gas/GasFlowDetails.h"
#include "segments/DecimalSeparatorGuard.h"
#include "segments/SegmentEvaluation.h"
#include "ui/DataTableView.h"
#include "ui/DirectControlTab.h"
#include "ui/FlowUnitDisplays.h"
#include "ui/FlowUnitGroup.h"
#include "ui/GraphView.h"
#include "ui/MixturesTab.h"
#include "ui/SegmentListView.h"
#include "ui/SegmentTab.h"

#include <QDir>
#include <QFile>
#include <QLabel>

// Checks that numbers typed into the Direct Control, Segment, Mixtures and Configure tabs reach
// device commands and stored segment programs with a decimal comma read as a point. Entries that
// break a limit are refused with a message naming the field and its range, and the device keeps
// its old values. Further tests check that the tabs follow the focused device after clicks, after
// a device search and after a focus set by the program. Others check that a changed time unit
// keeps the typed moment, that data rows are as wide as the header above them, and that Clear
// graph writes the data log before emptying the series. Two helpers read a device by row and run
// one engine tick with fresh frames.
class OperatorInputTest : public QObject {
    Q_OBJECT
private slots:
    void DecimalCommaReachesTheCommands();
    void InvalidEntriesAreRefusedByName();
    void EveryTabShowsTheFocusedDevice();
    void TimeUnitKeepsTheStartMoment();
    void EveryDataRowIsNamedByTheHeaderAbove();
    void ClearingTheGraphWritesTheDataLogFirst();

private:
    // Returns the row's device by value, so each call sees the state at that moment; a copy taken
    // earlier does not follow later changes.
    static TDeviceInfo Device(const TWindowFixture& f, int row) {
        return f.Window->Core().DevicesLocal()[row];
    }
    // One engine tick after every configured controller delivered a frame.
    static void Tick(TWindowFixture& f) {
        // The fixture clock moves on 5 seconds per tick before each controller's frame is stamped
        // with Now().
        f.Clock.AdvanceSeconds(5);
        for (const TDeviceInfo& device : f.Window->Core().DevicesLocal())
            if (device.ThreadMFC) {
                device.ThreadMFC->GUIIn.DeviceStatus.DataTime = Now();
                device.ThreadMFC->GUIIn.DeviceStatus.FlowRate_mass = 32000;
                device.ThreadMFC->GUIIn.DeviceStatus.MaxFlowgpm = 0.06;
            }
        // The tick runs after all frames are set, so it sees a frame from every configured
        // controller.
        f.Window->Core().TimerEngineTimer();
    }
};

void OperatorInputTest::DecimalCommaReachesTheCommands() {
    // The system separator is a point, so '2,5' tests a comma typed against the system's choice.
    TDecimalSeparatorGuard guard(QLatin1Char('.'));
    TWindowFixture f;
    f.Configure(0);
    f.ClickDevice(0);
    TDirectControlTab* direct = f.Window->TabSheetDirectControl;
    TWindowFixture::Type(direct->RtDoubleEditDirectControlDesiredFlow, QStringLiteral("2,5"));
    QCOMPARE(direct->RtDoubleEditDirectControlDesiredFlow->text(), QStringLiteral("2,5"));
    // The echo describes 2.5 %, the value Apply sends.
    QCOMPARE(direct->LabelDirectControlResultingFlow->text(),
             GasFlowUnitDisplays(Device(f, 0), 0, 2.5).DirectResult);
    f.ClearLog();
    QTest::mouseClick(direct->ButtonApplyFlow, Qt::LeftButton);
    // The command logs 2.5 with a point, whatever the operator typed.
    QVERIFY2(f.LogMessages().contains(QStringLiteral("Set device:Virtual Demo to flow:2.5 %")),
             qPrintable(f.LogMessages().join('\n')));

    TSegmentTab* segment = f.Window->TabSheetSegment;
    TWindowFixture::Type(segment->RtDoubleEditSegmentTime, QStringLiteral("12,5"));
    // The conversion label follows the typed 12.5 at once, before Apply.
    QCOMPARE(segment->LabelSegmentStartTimeTimeConversions->text(), DurationText(false, 12.5));
    TWindowFixture::Type(segment->RtDoubleEditSegmentFlow, QStringLiteral("7,25"));
    QTest::mouseClick(segment->ButtonSegmentApply, Qt::LeftButton);
    // The stored program writes both numbers with points: '12.5 7.25 Step'.
    QVERIFY2(Device(f, 0).SegmentProgram.contains(QStringLiteral("12.5 7.25 Step")),
             qPrintable(Device(f, 0).SegmentProgram));
    QCOMPARE(f.Messages(), QStringList());
}

void OperatorInputTest::InvalidEntriesAreRefusedByName() {
    TDecimalSeparatorGuard guard(QLatin1Char('.'));
    TWindowFixture f;
    f.Configure(0);
    f.ClickDevice(0);
    TDirectControlTab* direct = f.Window->TabSheetDirectControl;
    TRtDoubleEdit* setpoint = direct->RtDoubleEditDirectControlDesiredFlow;
    TWindowFixture::Type(setpoint, QStringLiteral("20"));
    // The echo for 20 % is kept for comparison after the device is shown again.
    const QString echo20 = direct->LabelDirectControlResultingFlow->text();

    // 150 %: kept as typed, shown refused, and the device keeps 20 %.
    TWindowFixture::Type(setpoint, QStringLiteral("150"));
    QCOMPARE(setpoint->text(), QStringLiteral("150"));
    QVERIFY(!setpoint->EntryValid());
    QCOMPARE(direct->LabelDirectControlResultingFlow->text(),
             QStringLiteral("\"150\" is not a number from 0 to 100"));
    f.ClearLog();
    QTest::mouseClick(direct->ButtonApplyFlow, Qt::LeftButton);
    // Apply with a refused entry raises exactly one message, named by the caption, and sends
    // nothing: the device stays Ready at 20.
    QCOMPARE(f.Messages(), QStringList{QStringLiteral("Setpoint, %: \"150\" is not a number from 0 to 100")});
    QCOMPARE(f.Cell(0, TDeviceListView::colState), QStringLiteral("Ready"));
    QCOMPARE(Device(f, 0).Setpoint_gui, 20.0);
    // Shown again, the device has its own setpoint and the echo describes it.
    f.ClickDevice(1);
    f.ClickDevice(0);
    QCOMPARE(setpoint->text(), QStringLiteral("20"));
    QCOMPARE(direct->LabelDirectControlResultingFlow->text(), echo20);

    // A negative start time: the segment is not added.
    TSegmentTab* segment = f.Window->TabSheetSegment;
    const QString program = Device(f, 0).SegmentProgram;
    TWindowFixture::Type(segment->RtDoubleEditSegmentTime, QStringLiteral("-3"));
    // The start time's range is 0 to 1000000000, so -3 is refused and the program stays exactly as
    // before.
    QTest::mouseClick(segment->ButtonSegmentApply, Qt::LeftButton);
    QCOMPARE(f.Messages().last(),
             QStringLiteral("Start time, m: \"-3\" is not a number from 0 to 1000000000"));
    QCOMPARE(Device(f, 0).SegmentProgram, program);
    TMixturesTab* mixtures = f.Window->TabSheetMixtures;
    TWindowFixture::Type(mixtures->RtDoubleEditMixSegmentsAddTime, QStringLiteral("x"));
    QTest::mouseClick(mixtures->ButtonMixSegmentsAdd, Qt::LeftButton);
    // The Mixtures time field refuses letters in the same way; its caption shows the unit, m here.
    QCOMPARE(f.Messages().last(), QStringLiteral("Time, m: \"x\" is not a number from 0 to 1000000000"));
    QCOMPARE(Device(f, 0).SegmentProgram, program);

    // A reference pressure of 0 is refused, not turned into a tiny one.
    TFlowUnitGroup* unit = f.Window->TabSheetConfigure->GroupBoxFlowUnit;
    unit->ComboBoxFlowUnitPredefined->setCurrentIndex(4); // 25 °C, 1.01325 bar
    // The pressure field's minimum is 0.01, so 0 is refused rather than raised to the minimum, and
    // the device keeps the default ml unit's pressure.
    TWindowFixture::Type(unit->EditFlowUnitPressureBar, QStringLiteral("0"));
    QTest::mouseClick(f.Button("ButtonApplyConfiguration"), Qt::LeftButton);
    QCOMPARE(f.Messages().last(), QStringLiteral("Pressure, bar: \"0\" is not a number from 0.01 to 1000"));
    QCOMPARE(Device(f, 0).FlowUnitUser.Pressure_BarA, DefaultFlowUnitMl().Pressure_BarA);
    // The temperature field excludes its minimum, so -273.15 is refused with 'above' even though a
    // valid pressure is typed alongside it.
    TWindowFixture::Type(unit->EditFlowUnitTemperatureC, QStringLiteral("-273.15"));
    TWindowFixture::Type(unit->EditFlowUnitPressureBar, QStringLiteral("1"));
    QTest::mouseClick(f.Button("ButtonApplyConfiguration"), Qt::LeftButton);
    QCOMPARE(f.Messages().last(),
             QStringLiteral("Temperature, ºC: \"-273.15\" is not a number above -273.15 up to 900000"));
}

void OperatorInputTest::EveryTabShowsTheFocusedDevice() {
    TDecimalSeparatorGuard guard(QLatin1Char('.'));
    TWindowFixture f;
    TSegmentTab* segment = f.Window->TabSheetSegment;
    TDirectControlTab* direct = f.Window->TabSheetDirectControl;
    f.ClickDevice(0); // COMX with its demo program
    QVERIFY(segment->ListViewSegmentProgram->topLevelItemCount() > 0);

    // The search replaces COMX: nothing of it stays in view.
    TEmulatorProcess emulator;
    QVERIFY(SearchEmulated(emulator, f));
    // After the search no port is focused, and each tab falls back to its empty state: the
    // placeholder label, an empty segment list, empty max flows and the Configure tab's no-device
    // text.
    QCOMPARE(f.Window->FocusedPort(), QString());
    QCOMPARE(segment->LabelSelectedDeviceNameRole->text(), QStringLiteral("Name or role"));
    QCOMPARE(segment->ListViewSegmentProgram->topLevelItemCount(), 0);
    QCOMPARE(segment->RtDoubleEditDevMaxFlow->text(), QString());
    QCOMPARE(direct->RtDoubleEditDirectControlMaxFlow->text(), QString());
    QCOMPARE(f.Window->TabSheetConfigure->EditDeviceType->text(), QStringLiteral("No valid device selected"));

    // An MFC, then the pump: both tabs show the pump's own numbers and unit.
    // A found controller's full scale is unknown until its worker has read it.
    f.ClickDevice(1);
    // Row 1 is a found controller whose worker has not yet read its full scale.
    QCOMPARE(direct->LabelDirectControlMaxFlowUnit->text(), QStringLiteral("(not known yet)"));
    f.ClickDevice(2);
    const TDeviceInfo pump = Device(f, 2);
    QCOMPARE(pump.DevType, dtPump);
    // The expected texts are computed from the pump and the values currently in the two flow
    // edits, so they match whatever those edits hold.
    const TFlowUnitDisplays shown =
        GasFlowUnitDisplays(pump, segment->RtDoubleEditSegmentFlow->Value(),
                            direct->RtDoubleEditDirectControlDesiredFlow->Value());
    for (TRtDoubleEdit* maxFlow : {segment->RtDoubleEditDevMaxFlow, direct->RtDoubleEditDirectControlMaxFlow})
        QCOMPARE(maxFlow->Value(), pump.MaxFlow_µlpm);
    QCOMPARE(direct->LabelDirectControlMaxFlowUnit->text(), QStringLiteral("µl/min"));
    QCOMPARE(segment->LabelResultingFlowinSpecifiedUnit->text(), shown.SegmentResult);
    QCOMPARE(direct->LabelDirectControlResultingFlow->text(), shown.DirectResult);

    // A focus set by the program (no click) is followed too.
    f.Window->ListViewDevices->FocusRow(0);
    const TDeviceInfo mfc = Device(f, 0);
    QCOMPARE(segment->LabelSelectedDeviceNameRole->text(),
             mfc.NameRole + ' ' + ProductName(mfc.DevType) + ' ' + TypeName(mfc.DevType));
    QCOMPARE(direct->LabelDirectControlMaxFlowUnit->text(), QStringLiteral("(not known yet)"));
}

void OperatorInputTest::TimeUnitKeepsTheStartMoment() {
    TDecimalSeparatorGuard guard(QLatin1Char('.'));
    TWindowFixture f;
    f.ClickDevice(1);
    TSegmentTab* segment = f.Window->TabSheetSegment;
    TRtDoubleEdit* mixtureTime = f.Window->TabSheetMixtures->RtDoubleEditMixSegmentsAddTime;
    TWindowFixture::Type(segment->RtDoubleEditSegmentTime, QStringLiteral("3"));
    TWindowFixture::Type(mixtureTime, QStringLiteral("90"));
    // Switching to days converts the shown times: 3 minutes become 3/1440 day, shown with ten
    // digits, while the mixtures value still multiplies back to exactly 90 minutes.
    f.Action("Day1")->trigger();
    QCOMPARE(segment->RtDoubleEditSegmentTime->text(), QStringLiteral("0.002083333333"));
    QCOMPARE(mixtureTime->Value() * 1440, 90.0);
    QCOMPARE(segment->LabelSegmentStartTimeTimeConversions->text(), DurationText(false, 3));
    f.Action("Hour1")->trigger();
    // In hours, 3 minutes show as 0.05 and 90 minutes as 1.5; the detour through days loses
    // nothing.
    QCOMPARE(segment->RtDoubleEditSegmentTime->text(), QStringLiteral("0.05"));
    QCOMPARE(mixtureTime->text(), QStringLiteral("1.5"));
    TWindowFixture::Type(segment->RtDoubleEditSegmentFlow, QStringLiteral("10"));
    QTest::mouseClick(segment->ButtonSegmentApply, Qt::LeftButton);
    // Stored as 3 minutes (between the demo's 2.5 and 3.5), not 3 hours or days.
    TSegmentListView* list = segment->ListViewSegmentProgram;
    // The new segment lands at index 2, between the demo's 2.5 and 3.5 minute rows, with its time
    // shown in minutes.
    QCOMPARE(list->topLevelItem(2)->text(TSegmentListView::colTime), QStringLiteral("3"));
    QCOMPARE(list->topLevelItem(2)->text(TSegmentListView::colFlow), QStringLiteral("10"));
}

void OperatorInputTest::EveryDataRowIsNamedByTheHeaderAbove() {
    TWindowFixture f;
    f.Configure(0);
    f.ClickDevice(0);
    // Starting the program makes each engine tick add data rows.
    QTest::mouseClick(f.Button("ButtonSegmentProgramStart"), Qt::LeftButton);
    for (int i = 0; i < 5; ++i)
        Tick(f);
    // Configuring a second controller mid-run adds a column, so a new header must come before the
    // wider rows.
    f.Configure(1); // a second column in the middle of the block
    for (int i = 0; i < 5; ++i)
        Tick(f);

    const QStringList lines = f.Window->MemoData->ShownLines();
    QVERIFY(lines.size() > 12);
    int headers = 0;
    qsizetype headerWidth = -1;
    for (const QString& line : lines) {
        // Every line starting with '-' sets the width the following rows must match; only lines
        // starting with '---' are counted, two in all, one for each column layout.
        if (line.startsWith(QLatin1Char('-'))) {
            if (line.startsWith(QStringLiteral("---")))
                ++headers;
            headerWidth = line.size();
            continue;
        }
        // headerWidth is -1 until the first header, so any data row before a header fails here.
        QCOMPARE(line.size(), headerWidth);
    }
    QCOMPARE(headers, 2);
}

void OperatorInputTest::ClearingTheGraphWritesTheDataLogFirst() {
    TWindowFixture f;
    f.Configure(0);
    f.ClickDevice(0);
    QTest::mouseClick(f.Button("ButtonSegmentProgramStart"), Qt::LeftButton);
    Tick(f);
    Tick(f);
    // More than four lines ensures the written log has data rows to compare.
    QVERIFY(f.Window->Core().MemoData().LineCount() > 4);
    QDir logs(f.Window->Core().Folders().Logs());
    // Emptying the log folder lets the pattern below find only the file that the clear writes.
    for (const QString& name : logs.entryList(QDir::Files))
        logs.remove(name);

    f.Action("Cleargraphdiscarddata1")->trigger();
    const QStringList written = logs.entryList({QStringLiteral("*ClearGraphClick.txt")}, QDir::Files);
    QCOMPARE(written.size(), 1);
    QFile file(logs.filePath(written.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The single written file must equal the data's FileText(), and the COMX flow series is then
    // empty.
    QCOMPARE(file.readAll(), f.Window->Core().MemoData().FileText());
    QVERIFY(f.Window->FlowSeries(QStringLiteral("COMX"))->data()->isEmpty());
}

QTEST_MAIN(OperatorInputTest)
#include "OperatorInputTest.moc"
