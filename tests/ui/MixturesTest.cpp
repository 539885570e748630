// The "Mixtures" tab: a typed recipe is reported at once, and "Add" puts its segments into the
// segment list, the graph's segment series and the segment-program table.

#include "EmulatedSearch.h"
#include "ui/DirectControlTab.h"
#include "ui/GraphView.h"
#include "ui/MixturesTab.h"
#include "ui/SegmentListView.h"
#include "ui/SegmentTab.h"
#include "ui/ToolsTab.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

// Drives the Mixtures tab through a window fixture. The first test checks the tab's place, label
// and icon among the pages, then types a recipe key by key while reading the result memo, which
// reports every edit. It then presses Add and follows the new segments into the focused device's
// segment list, COMX's segment series in the graph, and the segment-program table. The second test
// runs against emulated devices found by a search. It names them in recipes first by their port
// paths typed in capitals, then by the names the device list shows, and checks that both forms
// change the same devices' stored segment programs.
class MixturesTest : public QObject {
    Q_OBJECT
private slots:
    void TypedRecipeIsReportedAndAddedToEveryView();
    void EmulatedDevicesAreNamedByTheirPaths();
};

void MixturesTest::TypedRecipeIsReportedAndAddedToEveryView() {
    TWindowFixture f;
    f.Configure(0, 0); // COMX: air
    f.Configure(1, 8); // COMY: nitrogen, focused
    QTabWidget* pages = f.Window->PageControl1;
    TMixturesTab* tab = f.Window->TabSheetMixtures;
    const int index = pages->indexOf(tab);
    // The tab must sit directly after Direct Control and directly before Tools; another page
    // placed between them fails these two comparisons.
    QCOMPARE(index, pages->indexOf(f.Window->TabSheetDirectControl) + 1);
    QCOMPARE(pages->indexOf(f.Window->TabSheetTools), index + 1);
    QCOMPARE(pages->tabText(index), QStringLiteral("Mixtures"));
    QVERIFY(!pages->tabIcon(index).isNull());

    // Showing the tab reads the default recipe.
    QCOMPARE(tab->MemoMixRecipe->toPlainText(), QStringLiteral("COM6 50"));
    // Making the tab current is what reads the default recipe into the result; COM6 is then
    // reported because no listed device has that port.
    pages->setCurrentWidget(tab);
    QCOMPARE(tab->MemoMixResult->toPlainText(), QStringLiteral("No device on port: COM6"));

    tab->MemoMixRecipe->setFocus();
    tab->MemoMixRecipe->selectAll();
    // The port is typed in lower case, yet the result below lists COMX's air, so recipe port names
    // match regardless of case.
    QTest::keyClicks(tab->MemoMixRecipe, QStringLiteral("comx 40"));
    QTest::keyClick(tab->MemoMixRecipe, Qt::Key_Return);
    QTest::keyClicks(tab->MemoMixRecipe, QStringLiteral("COMY 20 #"));
    // The result is rebuilt on each keystroke, so it already reports the '#' with its line number:
    // 2, since the Return started a second line.
    QCOMPARE(tab->MemoMixResult->toPlainText(), QStringLiteral("Illegal character '#' on line: 2"));
    QTest::keyClick(tab->MemoMixRecipe, Qt::Key_Backspace);
    // The trailing 'r' turns the second line into a Ramp segment on Add, while the first line,
    // without a letter, becomes a Step.
    QTest::keyClicks(tab->MemoMixRecipe, QStringLiteral("r"));
    // Setting only the name refreshes the result too; its first line quotes the name.
    tab->EditMixtureName->setText(QStringLiteral("Lab air"));
    const QStringList result = tab->MemoMixResult->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(result.first(), QStringLiteral("Mixture: 'Lab air'"));
    // 40 % of 50 mL/min of air, then 20 % of 500 mL/min of nitrogen.
    QCOMPARE(result.mid(2, 3), (QStringList{"  Inputs:", "    Air           0.023 585 g/min",
                                            "    N2            0.114 505 g/min"}));
    QVERIFY(result.contains(QStringLiteral("  Volumetric flows, ml/min:")));
    // The recipe holds only gases, so the fluid section is absent; the emulated test below, which
    // includes a pump, expects it.
    QVERIFY(!result.contains(QStringLiteral("  Mixture has fluid:")));

    // In hours: 0.05 h is minute 3, where COMX's program holds "3 50 Step".
    f.Action("Hour1")->trigger();
    // Hour1 relabels the time field at once, so the 0.05 typed next is read as hours.
    QCOMPARE(tab->LabelMixSegmentsTime->text(), QStringLiteral("Time, h"));
    TWindowFixture::Type(tab->RtDoubleEditMixSegmentsAddTime, QStringLiteral("0.05"));
    // The note's blank becomes an underscore in the logged segment lines but stays a blank in the
    // segment list's note column.
    tab->EditNoteMixture->setText(QStringLiteral("lab air"));
    // Clearing the log first means the two 'Try adding' checks can only match lines written by
    // this click.
    f.ClearLog();
    QTest::mouseClick(tab->ButtonMixSegmentsAdd, Qt::LeftButton);
    QVERIFY(f.LogMessages().contains(QStringLiteral("Try adding: 3 40 Step lab_air")));
    QVERIFY(f.LogMessages().contains(QStringLiteral("Try adding: 3 20 Ramp lab_air")));

    // The focused device's segment list.
    TSegmentListView* list = f.Window->TabSheetSegment->ListViewSegmentProgram;
    // The list shows only the focused device, COMY, so exactly one row has time 3; its time column
    // reads minutes even though hours are the chosen unit.
    QList<QTreeWidgetItem*> rows = list->findItems(QStringLiteral("3"), Qt::MatchExactly);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0]->text(TSegmentListView::colFlow), QStringLiteral("20"));
    QCOMPARE(rows[0]->text(TSegmentListView::colType), QStringLiteral("Ramp"));
    QCOMPARE(rows[0]->text(TSegmentListView::colNote), QStringLiteral("lab air"));

    // COMX's segment series steps from 40 % (not 50 %) after minute 3.
    QCPGraph* series = f.Window->SegmentSeries(QStringLiteral("COMX"));
    const QVector<double> minutes = f.Window->RtGraph2DMain->XMinutes(series);
    QVector<double> values;
    for (auto it = series->data()->constBegin(); it != series->data()->constEnd(); ++it)
        values.append(it->value);
    // The last point whose x is 3 minutes must carry 40; step > 0 asserts that such a point exists
    // and is not the first one.
    const qsizetype step = minutes.lastIndexOf(3.0);
    QVERIFY(step > 0);
    QCOMPARE(values[step], 40.0);

    // Both devices selected: their cells share the table's 0.05 h line.
    f.CtrlClickDevice(0);
    const QStringList table = f.Window->MemoSegments->toPlainText().split(QLatin1Char('\n'));
    const auto line = std::find_if(table.begin(), table.end(), [](const QString& l) {
        // Table rows start with the time in the chosen unit, right-aligned with three decimals, so
        // 0.05 h shows as '   0.050 |'.
        return l.startsWith(QStringLiteral("   0.050 |"));
    });
    QVERIFY(line != table.end());
    QVERIFY(line->contains(QStringLiteral("      20  Ramp | ")));
    QVERIFY(line->contains(QStringLiteral("      40  Step | ")));
    // No step of this sequence may produce an operator message.
    QVERIFY(f.Messages().isEmpty());
}

void MixturesTest::EmulatedDevicesAreNamedByTheirPaths() {
    TEmulatorProcess emulator;
    TWindowFixture f;
    // The search replaces the listed devices with the emulator's devices; the test stops here if
    // it fails.
    QVERIFY(SearchEmulated(emulator, f));
    f.Configure(0, 0);
    f.ClickDevice(2);
    // Row 2 is set up through the Configure tab's fluid pump combo and applied, so it can serve as
    // the recipe's pump.
    f.Window->TabSheetConfigure->ComboBoxDeviceFluidPump->setCurrentIndex(1);
    QTest::mouseClick(f.Button("ButtonApplyConfiguration"), Qt::LeftButton);
    const QString mfc = f.Window->ListViewDevices->Cell(0, TDeviceListView::colCOMPort);
    const QString pump = f.Window->ListViewDevices->Cell(2, TDeviceListView::colCOMPort);
    // The MFC's port is a path with a slash, which the recipe lookups below must handle.
    QVERIFY(mfc.contains(QLatin1Char('/')));

    TMixturesTab* tab = f.Window->TabSheetMixtures;
    f.Window->PageControl1->setCurrentWidget(tab);
    // A path typed in capitals still names its device.
    tab->MemoMixRecipe->setPlainText(mfc.toUpper() + QStringLiteral(" 50\n") + pump + QStringLiteral(" 1 S"));
    const QStringList result = tab->MemoMixResult->toPlainText().split(QLatin1Char('\n'));
    // 'Name' is reported because the name field was never set; on failure the whole result is
    // printed.
    QVERIFY2(result.first() == QStringLiteral("Mixture: 'Name'"), qPrintable(result.join(QLatin1Char('\n'))));
    QVERIFY(result.contains(QStringLiteral("  Mixture has fluid:")));

    TWindowFixture::Type(tab->RtDoubleEditMixSegmentsAddTime, QStringLiteral("1"));
    QTest::mouseClick(tab->ButtonMixSegmentsAdd, Qt::LeftButton);
    TDeviceInfo device;
    QVERIFY(f.Window->Core().DevicesLocal().GetDeviceByPort(pump, device));
    // Each Add appends one CR LF terminated line per device, carrying the default note 'Note'.
    QCOMPARE(device.SegmentProgram, QStringLiteral("1 1 Step Note\r\n"));
    QVERIFY(f.Window->Core().DevicesLocal().GetDeviceByPort(mfc, device));
    QCOMPARE(device.SegmentProgram, QStringLiteral("1 50 Step Note\r\n"));
    QVERIFY(f.Messages().isEmpty());

    // The names the device list shows name the same devices.
    const QString shownMfc = f.Window->ListViewDevices->topLevelItem(0)->text(TDeviceListView::colCOMPort);
    const QString shownPump = f.Window->ListViewDevices->topLevelItem(2)->text(TDeviceListView::colCOMPort);
    // The list shows a form without any slash, yet a recipe using it must change the same devices
    // as the path did.
    QVERIFY2(!shownMfc.contains(QLatin1Char('/')), qPrintable(shownMfc));
    tab->MemoMixRecipe->setPlainText(shownMfc + QStringLiteral(" 20\n") + shownPump + QStringLiteral(" 2 R"));
    QVERIFY2(tab->MemoMixResult->toPlainText().startsWith(QStringLiteral("Mixture: 'Name'")),
             qPrintable(tab->MemoMixResult->toPlainText()));
    TWindowFixture::Type(tab->RtDoubleEditMixSegmentsAddTime, QStringLiteral("2"));
    QTest::mouseClick(tab->ButtonMixSegmentsAdd, Qt::LeftButton);
    QVERIFY(f.Window->Core().DevicesLocal().GetDeviceByPort(mfc, device));
    // The second Add appends after the first, so each program now holds both lines in time order.
    QCOMPARE(device.SegmentProgram, QStringLiteral("1 50 Step Note\r\n2 20 Step Note\r\n"));
    QVERIFY(f.Window->Core().DevicesLocal().GetDeviceByPort(pump, device));
    QCOMPARE(device.SegmentProgram, QStringLiteral("1 1 Step Note\r\n2 2 Ramp Note\r\n"));
    QVERIFY(f.Messages().isEmpty());
}

QTEST_MAIN(MixturesTest)
#include "MixturesTest.moc"
