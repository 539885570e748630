// The "Design segments" and "Direct control" tabs, the time unit, and the segment list's
// file menu.

#include "UiTestSupport.h"
#include "segments/SegmentEvaluation.h"
#include "ui/DirectControlTab.h"
#include "ui/GraphView.h"
#include "ui/SegmentListView.h"
#include "ui/SegmentTab.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

class SegmentDirectTest : public QObject {
    Q_OBJECT
private slots:
    void DirectSetpointIsKeptPerDevice();
    void DirectApplyRefusesUnconfiguredDevices();
    void SegmentRowsSortNumericallyAndEditInPlace();
    void NoteIsStoredSanitised();
    void SegmentEditsWithoutAFocusedDevice();
    void SelectingARowFillsTheEdits();
    void HoursChangeEveryTimeCaption();
    void SegmentListMenuLoadsAndSaves();

private:
    // Collects one column's texts in display order; the tests use column 0 for time, 1 for
    // setpoint, 2 for type and 3 for note.
    static QStringList Column(TSegmentListView* list, int column) {
        QStringList cells;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            cells.append(list->topLevelItem(i)->text(column));
        return cells;
    }
    // Goes through the same edits and Apply button as the operator. An empty note clears the edit,
    // and the segment type is whatever ButtonSegmentType shows at the time.
    static void AddSegment(const TWindowFixture& f, const QString& time, const QString& flow,
                           const QString& note = QString()) {
        TSegmentTab* tab = f.Window->TabSheetSegment;
        TWindowFixture::Type(tab->RtDoubleEditSegmentTime, time);
        TWindowFixture::Type(tab->RtDoubleEditSegmentFlow, flow);
        tab->EditNote->setText(note);
        QTest::mouseClick(tab->ButtonSegmentApply, Qt::LeftButton);
    }
};

void SegmentDirectTest::DirectSetpointIsKeptPerDevice() {
    TWindowFixture f;
    f.Configure(0);
    f.Configure(1);
    // One setpoint edit serves every device: the value typed while a device is focused is stored
    // with that device and shown again when it is focused.
    TRtDoubleEdit* setpoint = f.Edit("RtDoubleEditDirectControlDesiredFlow");
    f.ClickDevice(0);
    TWindowFixture::Type(setpoint, QStringLiteral("20"));
    f.ClickDevice(1);
    TWindowFixture::Type(setpoint, QStringLiteral("70"));
    f.ClickDevice(0);
    QCOMPARE(setpoint->Value(), 20.0);

    // Both selected, COMY focused: each applies its own stored setpoint.
    f.CtrlClickDevice(1);
    // Ctrl-click adds COMY to the selection and focuses it, so the edit shows 70; Apply then sends
    // each selected device its own stored value, 20 and 70.
    QCOMPARE(setpoint->Value(), 70.0);
    f.ClearLog();
    QTest::mouseClick(f.Button("ButtonApplyFlow"), Qt::LeftButton);
    const QStringList log = f.LogMessages();
    QVERIFY(log.contains(QStringLiteral("Set device:Virtual Demo to flow:20 %")));
    QVERIFY(log.contains(QStringLiteral("Set device:Virtual Demo to flow:70 %")));
    QVERIFY(log.contains(QStringLiteral("Device:Virtual Demo flow(gui):70 %")));
    QCOMPARE(f.Cell(0, TDeviceListView::colState), QStringLiteral("Direct"));
    QCOMPARE(f.Cell(1, TDeviceListView::colState), QStringLiteral("Direct"));

    // Stop acts on every selected device, so both rows go back to Ready.
    QTest::mouseClick(f.Button("ButtonDirectControlStop"), Qt::LeftButton);
    QCOMPARE(f.Cell(0, TDeviceListView::colState), QStringLiteral("Ready"));
    QCOMPARE(f.Cell(1, TDeviceListView::colState), QStringLiteral("Ready"));
    QVERIFY(f.LogMessages().contains(QStringLiteral("Stop device Virtual Demo")));

    // With nothing focused the setpoint edit only refreshes the labels; the lookup says why.
    f.Window->ListViewDevices->setCurrentItem(nullptr);
    // With no device focused, the 5 is not stored anywhere, so device 0 still shows 20 when it is
    // clicked again.
    f.ClearLog();
    TWindowFixture::Type(setpoint, QStringLiteral("5"));
    QVERIFY(f.LogMessages().contains(QStringLiteral("Cannot proceed: No valid device selected.")));
    f.ClickDevice(0);
    QCOMPARE(setpoint->Value(), 20.0);
}

void SegmentDirectTest::DirectApplyRefusesUnconfiguredDevices() {
    TWindowFixture f;
    // Only device 0 is configured. Apply over both gives one message naming the unconfigured
    // device, while the configured one still goes to Direct, so the refusal is made per device.
    f.Configure(0);
    f.ClickDevice(0);
    f.CtrlClickDevice(1);
    QTest::mouseClick(f.Button("ButtonApplyFlow"), Qt::LeftButton);
    QCOMPARE(f.Messages(), QStringList{QStringLiteral("Cannot apply to unconfigured device: Virtual Demo")});
    QCOMPARE(f.Cell(0, TDeviceListView::colState), QStringLiteral("Direct"));
    QCOMPARE(f.Cell(1, TDeviceListView::colState), QStringLiteral("Unknown"));
}

void SegmentDirectTest::SegmentRowsSortNumericallyAndEditInPlace() {
    TWindowFixture f;
    f.ClickDevice(0); // the demo program: 1, 2, 2.5, 3, 3.5, 4
    TSegmentListView* list = f.Window->TabSheetSegment->ListViewSegmentProgram;
    // The demo program starts out in time order, and its second row carries the note checked
    // below.
    QCOMPARE(Column(list, 0), (QStringList{"1", "2", "2.5", "3", "3.5", "4"}));
    QCOMPARE(Column(list, 3).value(1), QStringLiteral("Some random comment"));

    AddSegment(f, QStringLiteral("10"), QStringLiteral("20"));
    AddSegment(f, QStringLiteral("9"), QStringLiteral("15"));
    AddSegment(f, QStringLiteral("2.25"), QStringLiteral("40"));
    // Times sort as numbers: 9 comes before 10, and 2.25 falls between 2 and 2.5, whereas text
    // order would put "10" before "2".
    QCOMPARE(Column(list, 0), (QStringList{"1", "2", "2.25", "2.5", "3", "3.5", "4", "9", "10"}));

    // The same time replaces setpoint, type and note; the row count stays.
    QTest::mouseClick(f.Window->TabSheetSegment->ButtonSegmentType, Qt::LeftButton);
    // ButtonSegmentType toggles between Step and Ramp. It is set to Ramp for the replacing row and
    // turned back to Step afterwards, since later adds take whatever it shows.
    QCOMPARE(f.Window->TabSheetSegment->ButtonSegmentType->text(), QStringLiteral("Ramp"));
    AddSegment(f, QStringLiteral("3"), QStringLiteral("75"), QStringLiteral("new"));
    QCOMPARE(list->topLevelItemCount(), 9);
    // Time 3 already sits at index 4 (1, 2, 2.25, 2.5, 3), so the add replaces that row's
    // setpoint, type and note in place.
    QCOMPARE(list->topLevelItem(4)->text(1), QStringLiteral("75"));
    QCOMPARE(list->topLevelItem(4)->text(2), QStringLiteral("Ramp"));
    QCOMPARE(list->topLevelItem(4)->text(3), QStringLiteral("new"));
    QTest::mouseClick(f.Window->TabSheetSegment->ButtonSegmentType, Qt::LeftButton);
    QCOMPARE(f.Window->TabSheetSegment->ButtonSegmentType->text(), QStringLiteral("Step"));

    // The program stays with the device: another device and back.
    f.ClickDevice(1);
    // COMY's program starts at 1.5. Returning to COMX brings back its nine rows, showing that the
    // edits were stored with the device.
    QCOMPARE(Column(list, 0).value(0), QStringLiteral("1.5"));
    f.ClickDevice(0);
    QCOMPARE(list->topLevelItemCount(), 9);

    // Delete: nothing selected does nothing; a selected row goes.
    QTest::mouseClick(f.Button("ButtonSegmentDelete"), Qt::LeftButton);
    // Delete with no row selected does nothing; selecting index 2 removes 2.25 and raises no
    // message.
    QCOMPARE(list->topLevelItemCount(), 9);
    list->SelectRow(2);
    QTest::mouseClick(f.Button("ButtonSegmentDelete"), Qt::LeftButton);
    QCOMPARE(Column(list, 0), (QStringList{"1", "2", "2.5", "3", "3.5", "4", "9", "10"}));
    QCOMPARE(f.Messages(), QStringList());
}

void SegmentDirectTest::NoteIsStoredSanitised() {
    TWindowFixture f;
    f.ClickDevice(1);
    AddSegment(f, QStringLiteral("12"), QStringLiteral("30"), QStringLiteral("pre-mix 2"));
    TSegmentListView* list = f.Window->TabSheetSegment->ListViewSegmentProgram;
    // The hyphen is dropped from the note when the row is stored.
    QCOMPARE(list->topLevelItem(list->topLevelItemCount() - 1)->text(3), QStringLiteral("premix 2"));

    // Saved to a file, the program carries the note as one word.
    const QString path = f.Folder.filePath(QStringLiteral("note.txt"));
    // The save dialog is replaced by one that returns a fixed path, so the action writes without
    // asking.
    f.Window->SetSaveDialogRunner(
        [&](const QString&, const QString&, const QString&, const QString&) { return path; });
    f.Action("SaveSegmentProgramAs1")->trigger();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    // In the file, the note's space becomes an underscore, and lines end with CR LF.
    QVERIFY2(text.contains(QStringLiteral("12 30 Step premix_2\r\n")), qPrintable(text));
}

void SegmentDirectTest::SegmentEditsWithoutAFocusedDevice() {
    TWindowFixture f;
    f.ClickDevice(0);
    // With no current device the list still shows COMX's rows, but nothing can be stored: Apply
    // reports it and keeps the row in the list, and Delete reports "Error".
    f.Window->ListViewDevices->setCurrentItem(nullptr);
    TSegmentListView* list = f.Window->TabSheetSegment->ListViewSegmentProgram;
    AddSegment(f, QStringLiteral("7"), QStringLiteral("10"));
    QCOMPARE(f.Messages(), QStringList{QStringLiteral("Could not get assigned device.")});
    QCOMPARE(Column(list, 0).last(), QStringLiteral("7")); // the list keeps the row

    list->SelectRow(0);
    QTest::mouseClick(f.Button("ButtonSegmentDelete"), Qt::LeftButton);
    QCOMPARE(f.Messages().last(), QStringLiteral("Error"));

    // The device kept its program.
    f.ClickDevice(0);
    // Clicking device 0 reloads its six stored rows, without the 7 that was added while no device
    // was focused.
    QCOMPARE(Column(list, 0), (QStringList{"1", "2", "2.5", "3", "3.5", "4"}));
}

void SegmentDirectTest::SelectingARowFillsTheEdits() {
    TWindowFixture f;
    f.ClickDevice(0);
    TSegmentTab* tab = f.Window->TabSheetSegment;
    // Selecting a row fills all four edits from it, with the underscores of the stored note shown
    // as spaces.
    tab->ListViewSegmentProgram->SelectRow(1); // 2 100 Step Some_random_comment
    QCOMPARE(tab->RtDoubleEditSegmentTime->Value(), 2.0);
    QCOMPARE(tab->RtDoubleEditSegmentFlow->Value(), 100.0);
    QCOMPARE(tab->ButtonSegmentType->text(), QStringLiteral("Step"));
    QCOMPARE(tab->EditNote->text(), QStringLiteral("Some random comment"));
    tab->ListViewSegmentProgram->SelectRow(2); // 2.5 30 Ramp
    QCOMPARE(tab->ButtonSegmentType->text(), QStringLiteral("Ramp"));
    QCOMPARE(tab->EditNote->text(), QString());
    QCOMPARE(tab->LabelSegmentStartTimeTimeConversions->text(), DurationText(false, 2.5));

    // The edits are the operator's until a row is chosen: another device does not reset them.
    f.ClickDevice(1);
    // The edits keep the last selected row's time after another device is clicked.
    QCOMPARE(tab->RtDoubleEditSegmentTime->Value(), 2.5);
}

void SegmentDirectTest::HoursChangeEveryTimeCaption() {
    TWindowFixture f;
    f.ClickDevice(0);
    TSegmentTab* tab = f.Window->TabSheetSegment;
    f.Action("Hour1")->trigger();
    // The three time units act as one exclusive group, and hours set a factor of 60 minutes per
    // unit.
    QVERIFY(f.Action("Hour1")->isChecked());
    QVERIFY(!f.Action("Minute1")->isChecked());
    QVERIFY(!f.Action("Day1")->isChecked());
    QCOMPARE(tab->LabelSegmentStartTime->text(), QStringLiteral("Start time, h"));
    QCOMPARE(f.Window->RtGraph2DMain->XAxis1()->label(), QStringLiteral("Time, h"));
    QCOMPARE(f.Window->TimeUnitFactor(), 60.0);

    // 1.5 h is written as 90 minutes, shown again as 1.5, and explained in long form.
    AddSegment(f, QStringLiteral("1.5"), QStringLiteral("40"));
    TSegmentListView* list = tab->ListViewSegmentProgram;
    // The program stores minutes, 1.5 × 60 = 90, and the list's time column stays in minutes
    // whatever unit is chosen.
    QCOMPARE(Column(list, 0).last(), QStringLiteral("90"));
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("Time, m"));
    tab->ListViewSegmentProgram->SelectRow(0);
    list->SelectRow(list->topLevelItemCount() - 1);
    // Selecting the row converts the time back to the chosen unit for the edit (1.5), while the
    // conversions label is given the stored 90 minutes.
    QCOMPARE(tab->RtDoubleEditSegmentTime->Value(), 1.5);
    QCOMPARE(tab->LabelSegmentStartTimeTimeConversions->text(), DurationText(false, 90));

    f.Action("Day1")->trigger();
    QCOMPARE(tab->LabelSegmentStartTime->text(), QStringLiteral("Start time, d"));
    f.Action("Minute1")->trigger();
    QVERIFY(f.Action("Minute1")->isChecked());
    QVERIFY(!f.Action("Hour1")->isChecked());
    QVERIFY(!f.Action("Day1")->isChecked());
    QCOMPARE(tab->LabelSegmentStartTime->text(), QStringLiteral("Start time, m"));
    QCOMPARE(f.Window->RtGraph2DMain->XAxis1()->label(), QStringLiteral("Time, m"));
    // Clicking the checked unit again keeps it checked.
    f.Action("Minute1")->trigger();
    // Triggering the already checked unit does not uncheck it, so one unit is always chosen.
    QVERIFY(f.Action("Minute1")->isChecked());
}

void SegmentDirectTest::SegmentListMenuLoadsAndSaves() {
    TWindowFixture f;
    f.ClickDevice(0);
    TSegmentListView* list = f.Window->TabSheetSegment->ListViewSegmentProgram;

    // A right click opens the menu with its two items.
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    // QTRY waits because the menu opens from the right click's event handling rather than at once.
    QMenu* menu = f.Window->PopupMenuSegment;
    QTRY_VERIFY(menu->isVisible());
    QStringList items;
    for (QAction* action : menu->actions())
        items.append(action->text());
    QCOMPARE(items, (QStringList{"Load Segment Program", "Save Segment Program As"}));
    menu->hide();

    QString caption, folder, filter, suggested;
    // The dialog stub records its four arguments and returns an empty path, which counts as
    // cancelled, so nothing is written.
    f.Window->SetSaveDialogRunner(
        [&](const QString& c, const QString& d, const QString& p, const QString& s) {
            caption = c;
            folder = d;
            filter = p;
            suggested = s;
            return QString(); // cancelled
        });
    f.Action("SaveSegmentProgramAs1")->trigger();
    QCOMPARE(caption, QStringLiteral("Save Segment Program As"));
    QCOMPARE(QDir(folder).dirName(), QStringLiteral("Segment Programs"));
    QCOMPARE(filter, QStringLiteral("Text files (*.txt) (*.txt *.TXT)"));
    QCOMPARE(suggested, QStringLiteral("2024-07-31 14-05 COMX MFC.txt"));

    // A file that is not a program: the validator says why, the device keeps its program.
    const QString bad = f.Folder.filePath(QStringLiteral("bad.txt"));
    // The second line's type is Jump, neither Step nor Ramp, so the whole file is refused and the
    // six demo rows stay.
    QFile badFile(bad);
    QVERIFY(badFile.open(QIODevice::WriteOnly));
    badFile.write("0 10 Step\r\n5 20 Jump\r\n");
    badFile.close();
    QString path = bad;
    // The stub captures path by reference, so assigning a new value to path changes what the next
    // load returns.
    f.Window->SetOpenDialogRunner([&](const QString& c, const QString&, const QString&, const QString&) {
        caption = c;
        return path;
    });
    f.Action("LoadSegmentProgram2")->trigger();
    QCOMPARE(caption, QStringLiteral("Load Segment Program"));
    QVERIFY(!f.Messages().isEmpty());
    QVERIFY(f.LogMessages().contains(QStringLiteral("Invalid segment program")));
    QCOMPARE(list->topLevelItemCount(), 6);

    const QString good = f.Folder.filePath(QStringLiteral("good.txt"));
    QFile goodFile(good);
    QVERIFY(goodFile.open(QIODevice::WriteOnly));
    goodFile.write("0 10 Step\r\n10 20 Ramp warm_up\r\n");
    goodFile.close();
    path = good;
    f.Action("LoadSegmentProgram2")->trigger();
    QCOMPARE(Column(list, 0), (QStringList{"0", "10"}));
    // An underscore in the file becomes a space in the note.
    QCOMPARE(list->topLevelItem(1)->text(3), QStringLiteral("warm up"));
    // The graph shows the loaded program.
    QCOMPARE(f.Window->RtGraph2DMain->XMinutes(f.Window->SegmentSeries(QStringLiteral("COMX"))),
             (QVector<double>{0, 0, 0, 10, 10.1}));

    // Cancelled: nothing changes.
    path.clear();
    // An empty path counts as cancelled, so the two loaded rows stay.
    f.Action("LoadSegmentProgram2")->trigger();
    QCOMPARE(list->topLevelItemCount(), 2);
}

QTEST_MAIN(SegmentDirectTest)
#include "SegmentDirectTest.moc"
