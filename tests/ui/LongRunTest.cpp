// What keeps the window usable over a week: the log pane keeps its latest lines while the run's
// event log file keeps every line; the segment-program table is rebuilt only on change; the
// data table pane shows the core's table without a copy of its own.

#include "UiTestSupport.h"
#include "core/DataTable.h"
#include "ui/DataTableView.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QScrollBar>

class LongRunTest : public QObject {
    Q_OBJECT
private slots:
    void LogPaneKeepsTheLatestLinesTheEventLogAll();
    void SegmentTableFollowsChangesOnly();
    void DataPaneShowsTheTableItself();
};

void LongRunTest::LogPaneKeepsTheLatestLinesTheEventLogAll() {
    TWindowFixture f;
    const int extra = 25;
    for (int i = 0; i < TGUIF::LogPaneLines + extra; ++i)
        f.Window->MM(QStringLiteral("line %1").arg(i));
    f.Window->AppendLogText(QStringLiteral("raw one\r\nraw two\r\n"));

    QStringList pane = f.LogMessages();
    QCOMPARE(pane.last(), QString()); // the pane ends with a line break
    pane.removeLast();
    QCOMPARE(pane.size(), TGUIF::LogPaneLines);
    QCOMPARE(pane.first(), QStringLiteral("line %1").arg(extra + 2));
    QCOMPARE(f.LogLines().at(f.LogLines().size() - 2), QStringLiteral("raw two"));

    const QString path = f.Window->Core().EventLog().Path();
    QCOMPARE(QFileInfo(path).dir().absolutePath(),
             QDir(f.Folder.filePath(QStringLiteral("Logs"))).absolutePath());
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("2024-07-31 14_05 events.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Start-up lines, every numbered line with its time stamp, the raw text; CR LF throughout.
    QVERIFY(std::any_of(lines.begin(), lines.begin() + 5,
                        [](const QByteArray& line) { return line.contains("Data logs are written to: "); }));
    int numbered = 0;
    for (const QByteArray& line : lines) {
        if (line.mid(13).startsWith("line ")) {
            QCOMPARE(line, "14:05:00:000 line " + QByteArray::number(numbered) + "\r");
            ++numbered;
        }
    }
    QCOMPARE(numbered, TGUIF::LogPaneLines + extra);
    QCOMPARE(lines.at(lines.size() - 2), QByteArray("raw two\r"));

    // A second window (a restart within the same minute) writes its own event log beside it.
    TGUIF second(f.Folder.path());
    second.FormCreate();
    second.Core().TimerEngine().stop();
    QCOMPARE(QFileInfo(second.Core().EventLog().Path()).fileName(),
             QStringLiteral("2024-07-31 14_05 events (2).txt"));
    second.close();
}

void LongRunTest::SegmentTableFollowsChangesOnly() {
    TWindowFixture f;
    f.ClickDevice(0);
    TMemo* table = f.Window->MemoSegments;
    const QString shown = table->toPlainText();
    QVERIFY(shown.startsWith(QStringLiteral(" Segment programs ")));
    QVERIFY(shown.contains(QStringLiteral("COMX")));

    // Unchanged: the engine's refresh leaves the text alone (not even set to the same).
    int changes = 0;
    connect(table->document(), &QTextDocument::contentsChanged, table, [&] { ++changes; });
    for (int i = 0; i < 5; ++i)
        f.Window->Core().TimerEngineTimer();
    QCOMPARE(changes, 0);

    // A changed program, selection or unit shows at once.
    f.Window->Core().MutableDevicesLocal()[0].SegmentProgram = QStringLiteral("7 70 Step");
    f.Window->Core().TimerEngineTimer();
    QVERIFY(table->toPlainText().contains(QStringLiteral("70")));
    QVERIFY(table->toPlainText() != shown);
    f.CtrlClickDevice(1);
    QVERIFY(table->toPlainText().contains(QStringLiteral("COMY")));
    const QString inMinutes = table->toPlainText();
    f.Window->SetTimeUnit(QStringLiteral("HOUR"));
    f.Window->Core().TimerEngineTimer();
    QVERIFY(table->toPlainText() != inMinutes);
}

void LongRunTest::DataPaneShowsTheTableItself() {
    TDataTable table;
    TDataTableView view(QStringLiteral("MemoTest"));
    view.resize(300, 120);
    view.show();
    view.SetSource(&table);
    QCOMPARE(view.LineCount(), 0);
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines.append(QStringLiteral("line %1 µ").arg(i).leftJustified(80, QLatin1Char('.')));
    table.Append(lines);
    view.Appended();
    QCOMPARE(view.LineCount(), 200);
    QCOMPARE(view.ShownLines(), lines);
    // The reader's place stays while rows come, until the engine scrolls to the end.
    view.verticalScrollBar()->setValue(50);
    table.Append(QStringLiteral("one more"));
    view.Appended();
    QCOMPARE(view.FirstVisibleLine(), 50);
    view.ScrollToLastLine();
    QVERIFY(view.FirstVisibleLine() > 150);
    QCOMPARE(view.FirstVisibleLine(), view.verticalScrollBar()->maximum());
    QVERIFY(view.horizontalScrollBar()->maximum() > 0); // the lines are wider than the pane

    // Whole lines are selected and copied as they are.
    view.verticalScrollBar()->setValue(0);
    const int lineHeight = QFontMetrics(view.font()).lineSpacing();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, lineHeight * 2 + 1));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, lineHeight * 4 + 1));
    QCOMPARE(view.SelectedLines(), lines.mid(2, 3));
    QTest::keySequence(&view, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), lines.mid(2, 3).join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QTest::keySequence(&view, QKeySequence::SelectAll);
    QCOMPARE(view.SelectedLines().size(), 201);

    // Emptied, and refilled before the view heard of it: it shows what the table holds.
    table.Clear();
    table.Append(QStringLiteral("fresh"));
    view.Appended();
    QCOMPARE(view.ShownLines(), QStringList{QStringLiteral("fresh")});
    QVERIFY(view.SelectedLines().isEmpty());
    table.Clear();
    view.Cleared();
    QCOMPARE(view.LineCount(), 0);
    view.repaint(); // nothing to draw, nothing read
}

QTEST_MAIN(LongRunTest)
#include "LongRunTest.moc"
