// "Reset Devices" and closing the window: the stop sequence as the operator sees it.

#include "UiTestSupport.h"
#include "ui/SegmentListView.h"
#include "ui/SegmentTab.h"
#include "ui/StatusLed.h"

#include <QDir>
#include <QMenuBar>
#include <QTimer>

// Each slot builds its own TWindowFixture, so each case gets its own window and slots share no
// state through members of this class.
class ShutdownTest : public QObject {
    Q_OBJECT
private slots:
    void ResetWithoutConfiguredDevices();
    void ResetStopsTheThreadAndFreesItsLed();
    void CloseSavesTheDataLogAndStops();
    void CloseAsksWhileADeviceRuns();

private:
    // The filter keeps only names that contain the word "log" with a space on each side, such as
    // "... log OnClose.txt". The list keeps QDir's default name order, so the PNG comes before the
    // TXT in the comparisons below.
    static QStringList LogFiles(const TWindowFixture& f) {
        // Data logs only, not the run's event log.
        return QDir(f.Folder.filePath(QStringLiteral("Logs")))
            .entryList(QDir::Files)
            .filter(QStringLiteral(" log "));
    }
};

void ShutdownTest::ResetWithoutConfiguredDevices() {
    TWindowFixture f;
    // Clearing here drops the start-up messages, so the reset's own messages begin at index 0 of
    // LogMessages.
    f.ClearLog();
    f.Action("Resetsoftware1")->trigger();
    const QStringList log = f.LogMessages();
    const QStringList expected{
        QStringLiteral("DevicesLocal size: 2"),
        QStringLiteral("Active threads: 0"),
        QStringLiteral("Mark threads to stop"),
        QStringLiteral("Active threads: 0"),
        QStringLiteral("Terminate threads"),
        QStringLiteral("All threads terminated, marking devices unconfigured"),
    };
    // Only the first six messages are pinned and later lines are not checked. "Active threads: 0"
    // is logged twice, once before and once after the threads are marked to stop.
    QCOMPARE(log.mid(0, expected.size()), expected);
    // With no thread running the wait is skipped, so no "Waiting for threads" line may appear
    // anywhere in the log.
    QVERIFY(!log.join(QLatin1Char('\n')).contains(QStringLiteral("Waiting for threads")));
    QCOMPARE(f.Window->windowTitle(), QStringLiteral("Vantor software 2024-07-31"));
    QVERIFY(f.Window->centralWidget()->isEnabled());
    QCOMPARE(f.Window->ShutdownPanelText(), QString());
    QCOMPARE(LogFiles(f), QStringList()); // nothing measured, no empty data log
}

void ShutdownTest::ResetStopsTheThreadAndFreesItsLed() {
    TWindowFixture f;
    // Configuring COMX starts its thread and adds its LED beside the general one, which makes two.
    f.Configure(0);
    QCOMPARE(f.Window->StatusLeds().size(), 2);
    f.ClearLog();

    // What the operator sees while the window waits for the device.
    QString caption, panel;
    bool disabled = false;
    QTimer watch;
    // The reset blocks inside trigger(), and the test relies on this 20 ms timer firing while the
    // window waits. Ticks with an empty panel are ignored, so the values kept come from the
    // waiting state, not from the restored window.
    connect(&watch, &QTimer::timeout, [&] {
        if (f.Window->ShutdownPanelText().isEmpty())
            return;
        caption = f.Window->windowTitle();
        panel = f.Window->ShutdownPanelText();
        // Set true only when the central widget and the menu bar were both disabled in the same
        // snapshot.
        disabled = !f.Window->centralWidget()->isEnabled() && !f.Window->menuBar()->isEnabled();
    });
    watch.start(20);
    f.Action("Resetsoftware1")->trigger();
    // Stopped as soon as trigger() returns, so no later tick can overwrite the snapshot.
    watch.stop();

    QCOMPARE(panel, QStringLiteral("In case on emergency, cut the power to any device to stop gas flow."));
    QCOMPARE(caption,
             QStringLiteral("Waiting for communication threads to stop device actions and terminate. User "
                            "interface will be unresponsive until done. "));
    QVERIFY(disabled);

    const QStringList log = f.LogMessages();
    QVERIFY(log.contains(QStringLiteral("Active threads: 1")));
    // The wait reports the active threads against the number that were running, which is 0 of 1
    // here.
    QVERIFY(log.contains(QStringLiteral("Waiting for threads to stop. Active threads: 0/1")));
    // If "Terminate threads" were missing, its index of -1 would fail this comparison.
    QVERIFY(log.indexOf(QStringLiteral("Terminate threads")) >
            log.indexOf(QStringLiteral("Mark threads to stop")));
    QCOMPARE(f.Cell(0, TDeviceListView::colState), QStringLiteral("Unknown"));
    // The device's LED is removed, and only the general LED remains.
    QCOMPARE(f.Window->StatusLeds().size(), 1);
    QCOMPARE(f.Window->windowTitle(), QStringLiteral("Vantor software 2024-07-31"));
    QVERIFY(f.Window->centralWidget()->isEnabled());
    QCOMPARE(f.Window->ShutdownPanelText(), QString());
    // Reset empties every device's program.
    f.ClickDevice(0);
    QCOMPARE(f.Window->TabSheetSegment->ListViewSegmentProgram->topLevelItemCount(), 0);

    // Configured again: a new thread and a new LED in the second place.
    f.Configure(0);
    QCOMPARE(f.Cell(0, TDeviceListView::colState), QStringLiteral("Ready"));
    const int s = GetDPIScaling();
    const QList<TStatusLed*> leds = f.Window->StatusLeds();
    QCOMPARE(leds.size(), 2);
    // Places are 18·s apart (a 16·s LED plus a 2·s gap). The place freed by the reset is reused,
    // so the new LED sits at 18·s.
    QCOMPARE(leds[1]->x(), 18 * s);
}

void ShutdownTest::CloseSavesTheDataLogAndStops() {
    TWindowFixture f;
    f.Configure(1);
    f.Window->Core().DataTableColumns(); // a table with something in it to save
    f.ClearLog();
    // close() returns true only when the window accepted the close.
    QVERIFY(f.Window->close());
    const QStringList log = f.LogMessages();
    QVERIFY(log.contains(QStringLiteral("Mark threads to stop")));
    QVERIFY(log.contains(QStringLiteral("All threads terminated, marking devices unconfigured")));
    // Row 1 is COMY, the device configured above, and the shutdown has stopped it.
    QCOMPARE(f.Cell(1, TDeviceListView::colState), QStringLiteral("Unknown"));
    // The close's data log, with the graph's picture beside it.
    QCOMPARE(LogFiles(f), (QStringList{QStringLiteral("2024-07-31 14_05 log OnClose.png"),
                                       QStringLiteral("2024-07-31 14_05 log OnClose.txt")}));
    // After the close the core's timer engine is no longer running.
    QVERIFY(!f.Window->Core().TimerEngine().isActive());
}

// A running experiment is not stopped by a close the operator did not mean.
void ShutdownTest::CloseAsksWhileADeviceRuns() {
    TWindowFixture f;
    f.Configure(0);
    f.ClickDevice(0);
    TWindowFixture::Type(f.Edit("RtDoubleEditDirectControlDesiredFlow"), QStringLiteral("30"));
    QTest::mouseClick(f.Button("ButtonApplyFlow"), Qt::LeftButton);
    QCOMPARE(f.Cell(0, TDeviceListView::colState), QStringLiteral("Direct"));
    f.Window->Core().DataTableColumns(); // a table with something in it to save

    f.Captured.SetAnswer(false);
    // Answering no makes close() return false. The window stays open, the device keeps running and
    // no data log is written.
    QVERIFY(!f.Window->close());
    QCOMPARE(f.Captured.Questions().size(), 1);
    // The question names the count of running devices, which is one here.
    QVERIFY(f.Captured.Questions().first().startsWith(QStringLiteral("1 device is running")));
    QVERIFY(f.Window->isVisible());
    QCOMPARE(f.Cell(0, TDeviceListView::colState), QStringLiteral("Direct"));
    QVERIFY(LogFiles(f).isEmpty());

    f.Captured.SetAnswer(true);
    QVERIFY(f.Window->close());
    // Each close attempt asks once, so the second attempt brings the total to two.
    QCOMPARE(f.Captured.Questions().size(), 2);
    QCOMPARE(f.Cell(0, TDeviceListView::colState), QStringLiteral("Unknown"));
    QCOMPARE(LogFiles(f), (QStringList{QStringLiteral("2024-07-31 14_05 log OnClose.png"),
                                       QStringLiteral("2024-07-31 14_05 log OnClose.txt")}));
}

QTEST_MAIN(ShutdownTest)
#include "ShutdownTest.moc"
