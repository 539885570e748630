// The window while long instrument work runs: it repaints and shows the work's progress in its
// status bar, and a close asked for meanwhile ends the work at its next step, then closes.

#include "UiTestSupport.h"
#include "common/EmulatorProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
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

QTEST_MAIN(BusyWindowTest)
#include "BusyWindowTest.moc"
