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
// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return QObject::eventFilter(watched, event);
    }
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
    QWidget* pane = f.Window->MemoMain->viewport();
    TPaintCounter counter;
    pane->installEventFilter(&counter);

    // Every 50 ms the log pane is asked to repaint, and what the status bar shows is noted.
    QStringList progress;
    bool busyCursor = false;
    int asked = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        ++asked;
        pane->update();
        const QString text = f.Window->LabelSearchProgress->text();
        if (f.Window->LabelSearchProgress->isVisible() && !progress.contains(text))
            progress.append(text);
        busyCursor = busyCursor || QApplication::overrideCursor() != nullptr;
    });
    watch.start(50);
    QElapsedTimer took;
    took.start();
    f.Action("Searchdevices1")->trigger();
    const qint64 took_ms = took.elapsed();
    watch.stop();

    // The port's three queries wait seconds for replies that never come; the pane was
    // repainted throughout, not only between the queries.
    QVERIFY2(took_ms >= 2500, qPrintable(QString::number(took_ms)));
    QVERIFY2(asked >= took_ms / 50 / 4, qPrintable(QStringLiteral("%1 in %2 ms").arg(asked).arg(took_ms)));
    QVERIFY2(counter.Paints >= asked / 2,
             qPrintable(QStringLiteral("%1 of %2").arg(counter.Paints).arg(asked)));
    QVERIFY(progress.contains(QStringLiteral("Searching devices: port 1 of 1")));
    QVERIFY(busyCursor);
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
    QVERIFY(QDir(f.Folder.filePath(QStringLiteral("Logs")))
                .entryList(QDir::Files)
                .contains(QStringLiteral("2024-07-31 14_05 log OnClose.txt")));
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
    core.DevicesLocal()[mfc].SegmentProgram = QStringLiteral("0 0 Step\r\n1 100 Ramp");
    f.ClickDevice(0);
    core.ButtonSegmentProgramStartClick();
    core.TimerEngine().start();
    QTRY_VERIFY_WITH_TIMEOUT(core.LastDataRowTime() > 0, 30000);
    const auto dataRows = [&] {
        return core.MemoData().Lines().filter(QRegularExpression(QStringLiteral("^ \\d{4}-"))).size();
    };
    const qsizetype rowsBefore = dataRows();

    QWidget* pane = f.Window->MemoMain->viewport();
    TPaintCounter counter;
    pane->installEventFilter(&counter);
    QStringList progress;
    int asked = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        ++asked;
        pane->update();
        const QString text = f.Window->LabelSearchProgress->text();
        if (f.Window->LabelSearchProgress->isVisible() && !progress.contains(text))
            progress.append(text);
    });
    f.ClickDevice(2);
    f.Window->TabSheetTools->RtIntegerEditPrimePumpLoops->setValue(3);
    watch.start(50);
    QTest::mouseClick(f.Button("ButtonPrimePump"), Qt::LeftButton);
    watch.stop();

    // The three loops outlast the tool's 5 s wait: rows kept coming, and the window kept
    // repainting and counting the wait down.
    QVERIFY2(dataRows() > rowsBefore, qPrintable(core.MemoData().Lines().join(QLatin1Char('\n'))));
    QVERIFY2(asked >= 5000 / 50 / 4, qPrintable(QString::number(asked)));
    QVERIFY2(counter.Paints >= asked / 2,
             qPrintable(QStringLiteral("%1 of %2").arg(counter.Paints).arg(asked)));
    QVERIFY2(progress.filter(QStringLiteral("Waiting for the pump to be ready: ")).size() >= 1,
             qPrintable(progress.join(QLatin1Char('|'))));
    QVERIFY2(progress.contains(QStringLiteral("Priming the pump, 3 loop(s): 5 s left")) ||
                 progress.contains(QStringLiteral("Priming the pump, 3 loop(s): 4 s left")),
             qPrintable(progress.join(QLatin1Char('|'))));
    QVERIFY(!f.Window->LabelSearchProgress->isVisible());
    QVERIFY(f.Window->centralWidget()->isEnabled());
    core.TimerEngine().stop();
}

QTEST_MAIN(BusyWindowTest)
#include "BusyWindowTest.moc"
