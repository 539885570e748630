// The window while long instrument work runs: it repaints and shows the work's progress in its
// status bar, and a close asked for meanwhile ends the work at its next step, then closes.

#include "EmulatedSearch.h"
#include "ui/ToolsTab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

namespace {
// While it runs, asks the log pane to repaint every 50 ms and counts the paints that follow;
// notes what the status bar shows and whether the cursor is busy.
class TBusyWatch : public QObject {
public:
    explicit TBusyWatch(TGUIF& window) : fWindow(window), fPane(window.MemoMain->viewport()) {
        fPane->installEventFilter(this);
        connect(&fTimer, &QTimer::timeout, this, [this] {
            ++Asked;
            fPane->update();
            const QString text = fWindow.LabelSearchProgress->text();
            if (fWindow.LabelSearchProgress->isVisible() && !Progress.contains(text))
                Progress.append(text);
            BusyCursor = BusyCursor || QApplication::overrideCursor() != nullptr;
        });
        fTimer.start(50);
    }
    void Stop() { fTimer.stop(); }

    int Asked = 0;
    int Paints = 0;
    QStringList Progress;
    bool BusyCursor = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == fPane && event->type() == QEvent::Paint)
            ++Paints;
        return QObject::eventFilter(watched, event);
    }

private:
    TGUIF& fWindow;
    QWidget* fPane;
    QTimer fTimer;
};
} // namespace

class BusyWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { qunsetenv("PELORIX_EXTRA_PORTS"); }
    void RepaintsAndShowsProgressWhileASilentPortIsSearched();
    void CloseDuringTheSearchSkipsThePortsLeftThenCloses();
    void ARampGoesOnWhileThePumpPrimes();
};

void BusyWindowTest::RepaintsAndShowsProgressWhileASilentPortIsSearched() {
    TEmulatorProcess emulator;
    QVERIFY2(emulator.Start({"--mfc", "quiet,silent"}), qPrintable(emulator.ErrorString()));
    qputenv("PELORIX_EXTRA_PORTS", emulator.Ports().toLocal8Bit());
    TWindowFixture f;
    TBusyWatch watch(*f.Window);
    QElapsedTimer took;
    took.start();
    f.Action("Searchdevices1")->trigger();
    const qint64 took_ms = took.elapsed();
    watch.Stop();

    // The port's three queries wait seconds for replies that never come; the pane was
    // repainted throughout, not only between the queries.
    QVERIFY2(took_ms >= 2500, qPrintable(QString::number(took_ms)));
    QVERIFY2(watch.Asked >= took_ms / 50 / 4,
             qPrintable(QStringLiteral("%1 in %2 ms").arg(watch.Asked).arg(took_ms)));
    QVERIFY2(watch.Paints >= watch.Asked / 2,
             qPrintable(QStringLiteral("%1 of %2").arg(watch.Paints).arg(watch.Asked)));
    QVERIFY(watch.Progress.contains(QStringLiteral("Searching devices: port 1 of 1")));
    QVERIFY(watch.BusyCursor);
    QVERIFY(!f.Window->LabelSearchProgress->isVisible());
    QVERIFY(f.Window->centralWidget()->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(f.LogMessages().contains(QStringLiteral("No valid MFC or Pump on port")));
}

void BusyWindowTest::CloseDuringTheSearchSkipsThePortsLeftThenCloses() {
    TEmulatorProcess emulator;
    QVERIFY2(emulator.Start({"--mfc", "a,silent", "--mfc", "b,silent"}), qPrintable(emulator.ErrorString()));
    qputenv("PELORIX_EXTRA_PORTS", emulator.Ports().toLocal8Bit());
    TWindowFixture f;
    bool closedAtOnce = true;
    QTimer::singleShot(500, f.Window.get(), [&] { closedAtOnce = f.Window->close(); });
    f.Action("Searchdevices1")->trigger();

    QVERIFY(!closedAtOnce); // refused while the window waited
    const QStringList log = f.LogMessages();
    QVERIFY(log.contains(QStringLiteral("Search stopped before port ") + emulator.Port("b") +
                         QStringLiteral(": the window closes")));
    QVERIFY(emulator.Received("b").isEmpty());
    // The close comes back once the window is enabled again.
    QTRY_VERIFY_WITH_TIMEOUT(!f.Window->isVisible(), 5000);
    QVERIFY(f.LogMessages().contains(QStringLiteral("All threads terminated, marking devices unconfigured")));
    // Nothing was measured: no data log is left behind.
    QVERIFY(QDir(f.Folder.filePath(QStringLiteral("Logs")))
                .entryList({QStringLiteral("* log *")}, QDir::Files)
                .isEmpty());
}

void BusyWindowTest::ARampGoesOnWhileThePumpPrimes() {
    TEmulatorProcess emulator;
    TWindowFixture f;
    QVERIFY(SearchEmulated(emulator, f));
    // Rows are due every 3 s of real time here, and the pump's waits run in real time.
    TScopedClock realClock(nullptr);
    TCore& core = f.Window->Core();
    f.Configure(0, 8);
    const int mfc = core.DevicesLocal().DeviceIndexByPort(emulator.Port("mfc1"));
    QVERIFY(mfc >= 0);
    core.MutableDevicesLocal()[mfc].SegmentProgram = QStringLiteral("0 0 Step\r\n1 100 Ramp");
    f.ClickDevice(0);
    core.ButtonSegmentProgramStartClick();
    core.TimerEngine().start();
    QTRY_VERIFY_WITH_TIMEOUT(core.LastDataRowTime() > 0, 30000);
    const auto dataRows = [&] {
        return core.MemoData().Lines().filter(QRegularExpression(QStringLiteral("^ \\d{4}-"))).size();
    };
    const qsizetype rowsBefore = dataRows();

    f.ClickDevice(2);
    f.Window->TabSheetTools->RtIntegerEditPrimePumpLoops->setValue(3);
    TBusyWatch watch(*f.Window);
    QTest::mouseClick(f.Button("ButtonPrimePump"), Qt::LeftButton);
    watch.Stop();

    // The three loops outlast the tool's 5 s wait: rows kept coming, and the window kept
    // repainting and counting the wait down.
    QVERIFY2(dataRows() > rowsBefore, qPrintable(core.MemoData().Lines().join(QLatin1Char('\n'))));
    QVERIFY2(watch.Asked >= 5000 / 50 / 4, qPrintable(QString::number(watch.Asked)));
    QVERIFY2(watch.Paints >= watch.Asked / 2,
             qPrintable(QStringLiteral("%1 of %2").arg(watch.Paints).arg(watch.Asked)));
    QVERIFY2(watch.Progress.filter(QStringLiteral("Waiting for the pump to be ready: ")).size() >= 1,
             qPrintable(watch.Progress.join(QLatin1Char('|'))));
    QVERIFY2(watch.Progress.contains(QStringLiteral("Priming the pump, 3 loop(s): 5 s left")) ||
                 watch.Progress.contains(QStringLiteral("Priming the pump, 3 loop(s): 4 s left")),
             qPrintable(watch.Progress.join(QLatin1Char('|'))));
    QVERIFY(!f.Window->LabelSearchProgress->isVisible());
    QVERIFY(f.Window->centralWidget()->isEnabled());
    core.TimerEngine().stop();
}

QTEST_MAIN(BusyWindowTest)
#include "BusyWindowTest.moc"
