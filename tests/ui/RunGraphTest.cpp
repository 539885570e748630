// A segment program run as the operator watches it: graph series, data table, views.

#include "UiTestSupport.h"
#include "devices/alicat/MFCThread.h"
#include "ui/DataTableView.h"
#include "ui/GraphView.h"
#include "ui/SegmentListView.h"
#include "ui/SegmentTab.h"

#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>

class RunGraphTest : public QObject {
    Q_OBJECT
private slots:
    void SegmentSeriesFollowsTheProgram();
    void RunningProgramDrawsFlowsAndWritesRows();
    void HoursDivideTheShownTimes();
    void ViewsAndSeriesFollowTheDataMenu();
    void ClearGraphEmptiesEverySeries();
    void SegmentTableKeepsTheReadersPlace();

private:
    // One engine tick after the controller delivered a frame at flow (percent of full scale).
    static void TickWithFrame(TWindowFixture& f, int row, double flow_pct) {
        // Writes straight into the thread's GUI-side status as if a frame had arrived, then runs
        // one engine tick by calling the timer handler directly. The tick happens once, at
        // whatever fake clock time the caller set. The row must be a configured device, or
        // ThreadMFC is null; in that case QVERIFY returns from this helper, not from the calling
        // test.
        TMFCThread* thread = f.Window->Core().DevicesLocal()[row].ThreadMFC;
        QVERIFY(thread);
        thread->GUIIn.DeviceStatus.DataTime = MonotonicNow();
        // The flow is given in percent and stored so that 100 % gives 64000; for example, 50 %
        // stores 32000.
        thread->GUIIn.DeviceStatus.FlowRate_mass = flow_pct / 100 * 64000;
        thread->GUIIn.DeviceStatus.MaxFlowgpm = 0.06;
        f.Window->Core().TimerEngineTimer();
    }
    // Keys and Values walk the series' data container from begin to end, which is key order, and
    // copy one field of each entry. Being templates, they work for any series whose data() holds
    // entries with key and value.
    template <class Series> static QVector<double> Keys(Series* curve) {
        QVector<double> keys;
        for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
            keys.append(it->key);
        return keys;
    }
    template <class Series> static QVector<double> Values(Series* curve) {
        QVector<double> values;
        for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
            values.append(it->value);
        return values;
    }
};

void RunGraphTest::SegmentSeriesFollowsTheProgram() {
    TWindowFixture f;
    f.ClickDevice(0);
    // COMX's demo program: 1 100 Ramp, 2 100 Step, 2.5 30 Ramp, 3 50 Step, 3.5 30 Step, 4 0 Ramp.
    QCPGraph* series = f.Window->SegmentSeries(QStringLiteral("COMX"));
    QVERIFY(series);
    // A Ramp adds one point at its time. A Step adds two points at the same key, the old value and
    // then the new one. Traced: start (0,0), Ramp (1,100), Step at 2 gives (2,100) twice, Ramp
    // (2.5,30), Step at 3 gives (3,30),(3,50), Step at 3.5 gives (3.5,50),(3.5,30), Ramp (4,0). A
    // trailing point follows at 4 × 1.01 = 4.04.
    QCOMPARE(Keys(series), (QVector<double>{0, 1, 2, 2, 2.5, 3, 3, 3.5, 3.5, 4, 4.04}));
    QCOMPARE(Values(series), (QVector<double>{0, 100, 100, 100, 30, 30, 50, 50, 30, 0, 0}));
    QCOMPARE(series->pen().widthF(), 2.0);
    QCOMPARE(series->pen().color(), QColor(128, 0, 128));
    QCOMPARE(series->scatterStyle().shape(), QCPScatterStyle::ssNone);

    // A first Ramp at 0 starts at its own setpoint; one at 5 with setpoint 0 adds only itself.
    TSegmentTab* tab = f.Window->TabSheetSegment;
    f.ClickDevice(1);
    QCPGraph* other = f.Window->SegmentSeries(QStringLiteral("COMY"));
    QCOMPARE(other->pen().color(), QColor(0, 128, 0));
    // Writes the program to a file in the fixture folder and swaps the open dialog for one that
    // returns that path, so the menu action loads it without a real dialog. A QVERIFY failing here
    // returns from the lambda only.
    const auto load = [&](const QByteArray& program) {
        const QString path = f.Folder.filePath(QStringLiteral("p.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(program);
        file.close();
        f.Window->SetOpenDialogRunner([path](auto&&...) { return path; });
        f.Action("LoadSegmentProgram2")->trigger();
    };
    load("0 50 Ramp");
    // The program ends at time 0, so the trailing point (0 × 1.01) also lands at 0, and both
    // points carry the Ramp's own setpoint, 50.
    QCOMPARE(Keys(other), (QVector<double>{0, 0}));
    QCOMPARE(Values(other), (QVector<double>{50, 50}));
    load("5 0 Ramp");
    // Loading replaces the earlier program, so the list holds one row; the trailing point is 5 ×
    // 1.01 = 5.05, and no extra start point is added at 0.
    QCOMPARE(Keys(other), (QVector<double>{5, 5.05}));
    QCOMPARE(tab->ListViewSegmentProgram->topLevelItemCount(), 1);

    // The axes follow the data.
    f.Window->RtGraph2DMain->UpdateNow();
    // UpdateNow is called first so that the axis range already takes in the program loaded just
    // above.
    const QCPRange x = f.Window->RtGraph2DMain->XAxis1()->range();
    QVERIFY(x.lower <= 0 && x.upper >= 5.05);
}

void RunGraphTest::RunningProgramDrawsFlowsAndWritesRows() {
    TWindowFixture f;
    f.Configure(0);
    f.ClickDevice(0);
    f.ClearLog();
    QTest::mouseClick(f.Button("ButtonSegmentProgramStart"), Qt::LeftButton);
    QVERIFY(f.LogMessages().contains(QStringLiteral("Start segment program for Virtual Demo")));
    QCOMPARE(f.Cell(0, TDeviceListView::colState), QStringLiteral("Segment"));

    // Twelve ticks of 15 s cover three minutes, giving one flow point per tick at 0.25, 0.5, and
    // so on up to 3.0 minutes.
    for (int tick = 1; tick <= 12; ++tick) {
        f.Clock.AdvanceSeconds(15);
        TickWithFrame(f, 0, 50);
    }
    QCPGraph* flow = f.Window->FlowSeries(QStringLiteral("COMX"));
    QVERIFY(flow);
    // XMinutes gives the x values in minutes whatever time unit is shown, so the expected values
    // do not depend on the unit menu.
    const QVector<double> x = f.Window->RtGraph2DMain->XMinutes(flow);
    QCOMPARE(x.size(), 12);
    for (int i = 0; i < x.size(); ++i)
        QVERIFY(qAbs(x[i] - 0.25 * (i + 1)) < 1e-6);
    QCOMPARE(Values(flow), QVector<double>(12, 50.0));
    QCOMPARE(flow->pen().widthF(), 3.0);
    QCOMPARE(flow->scatterStyle().pen().color(), QColor(Qt::black));
    QCOMPARE(flow->scatterStyle().brush().color(), QColor(128, 0, 128));

    // The data table: a header block, then one row per tick (each 15 s after the last).
    const QStringList lines = f.Window->MemoData->ShownLines();
    // There are four header lines and then twelve rows, one per tick; the fourth header line is
    // not checked.
    QCOMPARE(lines.size(), 16);
    QCOMPARE(lines[0], QStringLiteral("---------------------+-----------------+-"));
    QCOMPARE(lines[1], QStringLiteral("-                    |            COMX | "));
    QCOMPARE(lines[2], QStringLiteral("-                    |             MFC | "));
    // The first row is stamped one tick (15 s) after the start, and the last is eleven ticks (2
    // min 45 s) after the first.
    QCOMPARE(lines[4].left(23), QStringLiteral(" 2024-07-31 14:05:15 | "));
    QCOMPARE(lines[15].left(23), QStringLiteral(" 2024-07-31 14:08:00 | "));
    // The pattern pins the row layout: a leading space, the time stamp, a 15-character column of
    // digits, spaces, dots or commas, and a trailing separator, so any change in column width
    // fails the check.
    static const QRegularExpression row(
        QStringLiteral("^ \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\| [ 0-9.,]{15} \\| $"));
    for (int i = 4; i < lines.size(); ++i)
        QVERIFY2(row.match(lines[i]).hasMatch(), qPrintable(lines[i]));

    // Stop: the device is idle and its graph takes no more points.
    QTest::mouseClick(f.Button("ButtonSegmentProgramStop"), Qt::LeftButton);
    // Stop applies at once: the state cell is read without waiting.
    QCOMPARE(f.Cell(0, TDeviceListView::colState), QStringLiteral("Ready"));
    f.Clock.AdvanceSeconds(15);
    // This tick, made after the stop, must not add a point, so the flow series stays at 12 points.
    TickWithFrame(f, 0, 0);
    QCOMPARE(f.Window->RtGraph2DMain->XMinutes(flow).size(), 12);

    // Starting again restarts the flow graph.
    QTest::mouseClick(f.Button("ButtonSegmentProgramStart"), Qt::LeftButton);
    // Starting again empties the flow series before any new tick arrives.
    QCOMPARE(f.Window->RtGraph2DMain->XMinutes(flow).size(), 0);
}

void RunGraphTest::HoursDivideTheShownTimes() {
    TWindowFixture f;
    f.Configure(0);
    f.ClickDevice(0);
    QTest::mouseClick(f.Button("ButtonSegmentProgramStart"), Qt::LeftButton);
    // Thirty minutes of fake time and then one tick at 20 % give a single flow point at 30
    // minutes.
    f.Clock.AdvanceMinutes(30);
    TickWithFrame(f, 0, 20);

    // With Hour1, the shown keys are the minutes divided by 60: 30 min becomes 0.5, and the Ramp
    // at 1 minute becomes 1/60. XMinutes still reports 30.
    f.Action("Hour1")->trigger();
    QCPGraph* flow = f.Window->FlowSeries(QStringLiteral("COMX"));
    QCPGraph* segments = f.Window->SegmentSeries(QStringLiteral("COMX"));
    QVERIFY(qAbs(Keys(flow).value(0) - 0.5) < 1e-9);
    QVERIFY(qAbs(f.Window->RtGraph2DMain->XMinutes(flow).value(0) - 30) < 1e-6);
    QCOMPARE(Keys(segments).value(1), 1.0 / 60); // the Ramp to 100 % at 1 minute

    // A segment at 1.5 h (90 min) is drawn at 1.5.
    TSegmentTab* tab = f.Window->TabSheetSegment;
    // With hours selected, the typed 1.5 is read as hours, and the new segment is drawn at key
    // 1.5.
    TWindowFixture::Type(tab->RtDoubleEditSegmentTime, QStringLiteral("1.5"));
    TWindowFixture::Type(tab->RtDoubleEditSegmentFlow, QStringLiteral("10"));
    QTest::mouseClick(tab->ButtonSegmentApply, Qt::LeftButton);
    QVERIFY(Keys(segments).contains(1.5));

    // Back in minutes, the same data is redrawn at 0.5 × 60 = 30 and 1.5 × 60 = 90.
    f.Action("Minute1")->trigger();
    QVERIFY(qAbs(Keys(flow).value(0) - 30) < 1e-6);
    QVERIFY(Keys(segments).contains(90));
}

void RunGraphTest::ViewsAndSeriesFollowTheDataMenu() {
    TWindowFixture f;
    QStackedWidget* views = f.Window->DataViews;
    // The graph is the view shown when the window opens.
    QCOMPARE(views->currentWidget(), static_cast<QWidget*>(f.Window->RtGraph2DMain));

    // Each of the three view actions checks itself and unchecks the other two, so exactly one is
    // checked at a time.
    f.Action("ShowSegmentProgram1")->trigger();
    QCOMPARE(views->currentWidget(), static_cast<QWidget*>(f.Window->MemoSegments));
    QVERIFY(f.Action("ShowSegmentProgram1")->isChecked());
    QVERIFY(!f.Action("ShowTable1")->isChecked());
    QVERIFY(!f.Action("ShowData1")->isChecked());
    // Empty until a device is selected.
    QCOMPARE(f.Window->MemoSegments->toPlainText(), QString());
    f.ClickDevice(0);
    QVERIFY(f.Window->MemoSegments->toPlainText().startsWith(QStringLiteral(" Segment programs ")));

    // Hiding the segment programs hides their series and empties the table.
    f.Action("ShowSegmentPrograms1")->trigger();
    // ShowSegmentPrograms1 is a toggle separate from the ShowSegmentProgram1 view action; when
    // off, it hides the series and blanks the segment text.
    QVERIFY(!f.Action("ShowSegmentPrograms1")->isChecked());
    QVERIFY(!f.Window->SegmentSeries(QStringLiteral("COMX"))->visible());
    QCOMPARE(f.Window->MemoSegments->toPlainText(), QString());
    f.Action("ShowSegmentPrograms1")->trigger();
    QVERIFY(f.Window->SegmentSeries(QStringLiteral("COMX"))->visible());

    f.Configure(0);
    QTest::mouseClick(f.Button("ButtonSegmentProgramStart"), Qt::LeftButton);
    f.Clock.AdvanceSeconds(10);
    TickWithFrame(f, 0, 10);
    // Showachievedflows1 toggles the flow series' visibility, and a second trigger restores it; a
    // point is added first so the series exists.
    f.Action("Showachievedflows1")->trigger();
    QVERIFY(!f.Window->FlowSeries(QStringLiteral("COMX"))->visible());
    f.Action("Showachievedflows1")->trigger();
    QVERIFY(f.Window->FlowSeries(QStringLiteral("COMX"))->visible());

    f.Action("ShowData1")->trigger();
    QCOMPARE(views->currentWidget(), static_cast<QWidget*>(f.Window->MemoData));
    QVERIFY(!f.Action("ShowSegmentProgram1")->isChecked());
    // ShowTable1 puts the graph widget back in front and checks itself.
    f.Action("ShowTable1")->trigger();
    QCOMPARE(views->currentWidget(), static_cast<QWidget*>(f.Window->RtGraph2DMain));
    QVERIFY(f.Action("ShowTable1")->isChecked());

    f.Action("Autoscrolltolastline1")->trigger();
    // After one trigger, the core's setting reads off.
    QVERIFY(!f.Window->Core().AutoScrollToLastLine());
}

void RunGraphTest::ClearGraphEmptiesEverySeries() {
    TWindowFixture f;
    f.Configure(0);
    f.ClickDevice(0);
    QTest::mouseClick(f.Button("ButtonSegmentProgramStart"), Qt::LeftButton);
    f.Clock.AdvanceSeconds(10);
    TickWithFrame(f, 0, 10);
    // The data table length is recorded before clearing, to show that clearing the graph leaves
    // the table alone.
    const int rows = f.Window->MemoData->LineCount();
    QVERIFY(rows > 0);
    f.Action("Cleargraphdiscarddata1")->trigger();
    QVERIFY(f.Window->FlowSeries(QStringLiteral("COMX"))->data()->isEmpty());
    QVERIFY(f.Window->SegmentSeries(QStringLiteral("COMX"))->data()->isEmpty());
    QCOMPARE(f.Window->MemoData->LineCount(), rows); // the data table is not touched
    // Shown again, the program is drawn again.
    f.ClickDevice(0);
    // Selecting the device again redraws the eleven points of the demo program traced in
    // SegmentSeriesFollowsTheProgram.
    QCOMPARE(f.Window->SegmentSeries(QStringLiteral("COMX"))->data()->size(), 11);
}

void RunGraphTest::SegmentTableKeepsTheReadersPlace() {
    // The memo is tested on its own, without the window fixture; it is sized and shown so its
    // scroll bar has a range that a value of 100 can sit in.
    TMemo memo(QStringLiteral("MemoTest"));
    memo.resize(300, 120);
    memo.show();
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    memo.AppendLines(lines);
    QCOMPARE(memo.LineCount(), 200);
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(50);
    cursor.setPosition(60, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
    // A selection from 50 to 60 and a scroll position are set before the replace, so both can be
    // checked afterwards.
    memo.verticalScrollBar()->setValue(100);

    lines[150] = QStringLiteral("changed");
    // ReplaceKeepingView swaps in the whole text, yet the scroll value, the selection anchor and
    // the cursor position come back unchanged.
    memo.ReplaceKeepingView(lines.join(QLatin1Char('\n')));
    QCOMPARE(memo.verticalScrollBar()->value(), 100);
    QCOMPARE(memo.textCursor().anchor(), 50);
    QCOMPARE(memo.textCursor().position(), 60);
    QVERIFY(memo.toPlainText().contains(QStringLiteral("changed")));

    // After scrolling to the last line the bar sits at its maximum, and appending one line brings
    // the count from 200 to 201.
    memo.ScrollToLastLine();
    QCOMPARE(memo.verticalScrollBar()->value(), memo.verticalScrollBar()->maximum());
    memo.AppendLines({QStringLiteral("one more")});
    QCOMPARE(memo.LineCount(), 201);
}

QTEST_MAIN(RunGraphTest)
#include "RunGraphTest.moc"
