// The graph's own behaviour: minutes shown in the time unit, axes, zoom, pan and scroll bars,
// crowded points drawn as their envelope.

#include "ui/GraphView.h"

#include "ui/MainWindow.h"
#include "ui/TimeGraph.h"
#include "ui/WindowServices.h"

#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <cmath>
#include <random>

class GraphViewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void AxesCarryTheirCaptionsAndFonts();
    void SeriesKeepMinutesAndShowTheUnit();
    void AxesFollowTheDataUntilZoomed();
    void DragZoomsAndClickBesideStepsBack();
    void DoubleClickBesideResetsAndShiftDragPans();
    void CrowdedSymbolsAreThinned();
    void CrowdedPointsAreDrawnAsTheirEnvelope();
    void FileFilterMatchesBothCases();

private:
    QPoint InData(double fx, double fy) const {
        const QRect area = fGraph->Plot()->axisRect()->rect();
        return QPoint(area.left() + int(area.width() * fx), area.top() + int(area.height() * fy));
    }
    QPoint Beside() const {
        const QRect area = fGraph->Plot()->axisRect()->rect();
        return QPoint(area.center().x(), area.bottom() + 30); // on the time axis' labels
    }
    void Drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* plot = fGraph->Plot();
        QTest::mousePress(plot, Qt::LeftButton, modifiers, from);
        QTest::mouseMove(plot, (from + to) / 2);
        QTest::mouseMove(plot, to);
        QTest::mouseRelease(plot, Qt::LeftButton, modifiers, to);
    }
    TGraphView* fGraph = nullptr;
    QCPCurve* fSeries = nullptr;
};

void GraphViewTest::init() {
    fGraph = new TGraphView();
    fGraph->resize(900, 400);
    fGraph->show();
    QVERIFY(QTest::qWaitForWindowExposed(fGraph));
    fSeries = fGraph->CreateSeries(QStringLiteral("test"));
    for (int i = 0; i <= 100; ++i)
        fGraph->AddPoint(fSeries, i, i % 20 * 5);
    fGraph->UpdateNow();
    fGraph->Plot()->replot();
}

void GraphViewTest::cleanup() {
    delete fGraph;
    fGraph = nullptr;
}

void GraphViewTest::AxesCarryTheirCaptionsAndFonts() {
    QCPAxis* x = fGraph->XAxis1();
    QCPAxis* y = fGraph->YAxis1();
    QCOMPARE(x->axisType(), QCPAxis::atBottom);
    QCOMPARE(y->axisType(), QCPAxis::atRight);
    QVERIFY(!fGraph->Plot()->yAxis->visible());
    QCOMPARE(x->label(), QStringLiteral("Time, m"));
    QCOMPARE(y->label(), QStringLiteral("Flow, %"));
    for (QCPAxis* axis : {x, y}) {
        QCOMPARE(axis->labelColor(), QColor(139, 0, 0));
        QVERIFY(axis->labelFont().bold());
        QCOMPARE(axis->labelFont().pointSize(), 14);
        QCOMPARE(axis->tickLabelColor(), QColor(0, 0, 139));
        QCOMPARE(axis->tickLabelFont().pointSize(), 12);
        QCOMPARE(axis->tickLengthOut(), 10);
        QCOMPARE(axis->subTickLengthOut(), 6);
        QVERIFY(!axis->grid()->visible());
    }
    QCPCurve* highlight = fGraph->TimeHighlight();
    QCOMPARE(highlight->pen().color(), QColor(Qt::red));
    QCOMPARE(highlight->pen().widthF(), 10.0);
}

void GraphViewTest::SeriesKeepMinutesAndShowTheUnit() {
    QCPCurve* series = fGraph->CreateSeries(QStringLiteral("hours"));
    fGraph->AddPoint(series, 90, 40);
    fGraph->SetTimeUnitFactor(60);
    QCOMPARE(series->data()->constBegin()->key, 1.5);
    QCOMPARE(fGraph->XMinutes(series), QVector<double>{90});
    fGraph->AddPoint(series, 30, 10); // added while in hours
    QCOMPARE((series->data()->constBegin() + 1)->key, 0.5);
    fGraph->SetTimeUnitFactor(1440);
    QCOMPARE(series->data()->constBegin()->key, 90.0 / 1440);
    fGraph->SetTimeUnitFactor(1);
    QCOMPARE(series->data()->constBegin()->key, 90.0);
    QCOMPARE((series->data()->constBegin() + 1)->key, 30.0);
    // Clearing empties both the drawn points and the kept minutes.
    fGraph->ClearSeries(series);
    QVERIFY(series->data()->isEmpty());
    QVERIFY(fGraph->XMinutes(series).isEmpty());

    // A time-ordered series: the same, and points of one time (a step) keep their order.
    QCPGraph* timed = fGraph->CreateTimeSeries(QStringLiteral("timed"));
    for (const auto& [x, y] : {std::pair{60.0, 10.0}, {90.0, 10.0}, {90.0, 50.0}, {120.0, 50.0}})
        fGraph->AddPoint(timed, x, y);
    fGraph->SetTimeUnitFactor(60);
    QVector<double> keys, values;
    for (auto it = timed->data()->constBegin(); it != timed->data()->constEnd(); ++it) {
        keys.append(it->key);
        values.append(it->value);
    }
    QCOMPARE(keys, (QVector<double>{1, 1.5, 1.5, 2}));
    QCOMPARE(values, (QVector<double>{10, 10, 50, 50}));
    QCOMPARE(fGraph->XMinutes(timed), (QVector<double>{60, 90, 90, 120}));
    // The axes follow it: its extent moved into hours with it.
    fGraph->UpdateNow();
    QVERIFY(fGraph->XAxis1()->range().upper >= 2 && fGraph->XAxis1()->range().upper < 10);
    fGraph->ClearSeries(timed);
    QVERIFY(timed->data()->isEmpty());
}

void GraphViewTest::AxesFollowTheDataUntilZoomed() {
    QCPRange x = fGraph->XAxis1()->range();
    QCPRange y = fGraph->YAxis1()->range();
    QVERIFY(x.lower <= 0 && x.upper >= 100);
    QVERIFY(y.lower <= 0 && y.upper >= 95);
    fGraph->AddPoint(fSeries, 250, 120);
    fGraph->UpdateNow();
    QVERIFY(fGraph->XAxis1()->range().upper >= 250);
    QVERIFY(fGraph->YAxis1()->range().upper >= 120);

    Drag(InData(0.1, 0.1), InData(0.4, 0.6));
    QVERIFY(fGraph->IsZoomed());
    const QCPRange zoomed = fGraph->XAxis1()->range();
    fGraph->AddPoint(fSeries, 400, 10);
    fGraph->UpdateNow();
    QCOMPARE(fGraph->XAxis1()->range(), zoomed); // a zoomed view stays put
}

void GraphViewTest::DragZoomsAndClickBesideStepsBack() {
    const QCPRange full = fGraph->XAxis1()->range();
    QVERIFY(!fGraph->IsZoomed());
    QScrollBar* horizontal = fGraph->findChild<QScrollBar*>();
    QVERIFY(horizontal);

    Drag(InData(0.2, 0.2), InData(0.5, 0.8));
    QCOMPARE(fGraph->ZoomDepth(), 1);
    const QCPRange first = fGraph->XAxis1()->range();
    QVERIFY(first.size() < full.size() * 0.5);
    QVERIFY(first.lower >= full.lower + full.size() * 0.15);
    const auto bars = fGraph->findChildren<QScrollBar*>();
    for (QScrollBar* bar : bars)
        QVERIFY(bar->isVisible());

    Drag(InData(0.3, 0.3), InData(0.6, 0.7));
    QCOMPARE(fGraph->ZoomDepth(), 2);
    QVERIFY(fGraph->XAxis1()->range().size() < first.size());

    // A click inside the data area changes nothing; one beside it steps back.
    QTest::mouseClick(fGraph->Plot(), Qt::LeftButton, Qt::NoModifier, InData(0.5, 0.5));
    QCOMPARE(fGraph->ZoomDepth(), 2);
    QTest::mouseClick(fGraph->Plot(), Qt::LeftButton, Qt::NoModifier, Beside());
    QCOMPARE(fGraph->ZoomDepth(), 1);
    QCOMPARE(fGraph->XAxis1()->range(), first);
    QTest::mouseClick(fGraph->Plot(), Qt::LeftButton, Qt::NoModifier, Beside());
    QVERIFY(!fGraph->IsZoomed());
    QCOMPARE(fGraph->XAxis1()->range(), full);
    for (QScrollBar* bar : bars)
        QVERIFY(!bar->isVisible());

    // A tiny drag is a click, not a zoom.
    Drag(InData(0.5, 0.5), InData(0.5, 0.5) + QPoint(2, 1));
    QVERIFY(!fGraph->IsZoomed());
}

void GraphViewTest::DoubleClickBesideResetsAndShiftDragPans() {
    const QCPRange full = fGraph->XAxis1()->range();
    Drag(InData(0.2, 0.2), InData(0.5, 0.8));
    Drag(InData(0.2, 0.2), InData(0.5, 0.8));
    QCOMPARE(fGraph->ZoomDepth(), 2);
    QTest::mouseDClick(fGraph->Plot(), Qt::LeftButton, Qt::NoModifier, Beside());
    QVERIFY(!fGraph->IsZoomed());
    QCOMPARE(fGraph->XAxis1()->range(), full);

    // Shift + drag to the left moves the view to later times, keeping its width.
    Drag(InData(0.2, 0.2), InData(0.5, 0.8));
    const QCPRange before = fGraph->XAxis1()->range();
    Drag(InData(0.6, 0.5), InData(0.4, 0.5), Qt::ShiftModifier);
    const QCPRange after = fGraph->XAxis1()->range();
    QVERIFY(after.lower > before.lower);
    QVERIFY(qAbs(after.size() - before.size()) < 1e-9);
    QTest::mouseClick(fGraph->Plot(), Qt::LeftButton, Qt::NoModifier, Beside());
    QCOMPARE(fGraph->XAxis1()->range(), before); // the pan was one step

    // The horizontal scroll bar moves the view too.
    QScrollBar* horizontal = nullptr;
    for (QScrollBar* bar : fGraph->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Horizontal)
            horizontal = bar;
    QVERIFY(horizontal && horizontal->isVisible());
    horizontal->setValue(horizontal->maximum());
    QVERIFY(fGraph->XAxis1()->range().upper >= full.upper - 1e-6);
}

void GraphViewTest::CrowdedSymbolsAreThinned() {
    fSeries->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 10));
    fGraph->UpdateNow();
    QCOMPARE(fSeries->scatterSkip(), 0); // 101 points over the whole width: room for each

    QCPCurve* dense = fGraph->CreateSeries(QStringLiteral("dense"));
    dense->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 10));
    for (int i = 0; i < 10000; ++i)
        fGraph->AddPoint(dense, i / 100.0, 50);
    fGraph->UpdateNow();
    const int skip = dense->scatterSkip();
    const int width = fGraph->Plot()->axisRect()->width();
    // About one symbol per symbol width, never fewer than that.
    QVERIFY(skip > 0);
    QVERIFY2(10000 / (skip + 1) >= width / 10 - 1, qPrintable(QString::number(skip)));
    QVERIFY(10000 / (skip + 1) <= width / 5);

    // Zoomed in, the same points have room again.
    fGraph->ZoomToRect(QRect(fGraph->Plot()->axisRect()->left(), fGraph->Plot()->axisRect()->top(), 20, 20));
    QVERIFY(dense->scatterSkip() < skip);
}

void GraphViewTest::CrowdedPointsAreDrawnAsTheirEnvelope() {
    auto* graph = dynamic_cast<TTimeGraph*>(fGraph->CreateTimeSeries(QStringLiteral("crowded")));
    QVERIFY(graph);
    // A slow wave with noise, one spike up and one down: single points among 100 000.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-1, 1);
    constexpr int n = 100000;
    QVector<double> keys, values;
    for (int i = 0; i < n; ++i) {
        keys.append(i * 0.01);
        values.append(i == 33333 ? 1000 : i == 77777 ? -500 : 50 + 40 * std::sin(i / 5000.0) + noise(random));
    }
    // In two parts, drawn in between: the second part extends what the first summed up.
    for (int i = 0; i < n; ++i) {
        fGraph->AddPoint(graph, keys[i], values[i]);
        if (i == n / 2 + 17)
            graph->Envelope(0, i + 1, 300);
    }
    constexpr int columns = 500;
    const QVector<QCPGraphData> shown = graph->Envelope(0, n, columns);
    QVERIFY(shown.size() <= 4 * columns);
    const QSet<double> raw(values.cbegin(), values.cend());
    QSet<double> drawn;
    for (int i = 0; i < shown.size(); ++i) {
        QVERIFY(raw.contains(shown[i].value)); // only values that were measured
        drawn.insert(shown[i].value);
        if (i > 0)
            QVERIFY(shown[i].key >= shown[i - 1].key);
    }
    QVERIFY(drawn.contains(1000) && drawn.contains(-500)); // no extreme is lost
    // The highest and lowest point of every stretch as wide as a column are drawn near it.
    const int perColumn = n / columns;
    const double width = keys.last() / columns;
    for (int c = 0; c < columns; c += 7) {
        const auto from = values.cbegin() + c * perColumn;
        const double high = *std::max_element(from, from + perColumn);
        const double low = *std::min_element(from, from + perColumn);
        const auto near = [&](const QCPGraphData& p) {
            return p.key >= keys[c * perColumn] - width && p.key <= keys[(c + 1) * perColumn - 1] + width;
        };
        QVERIFY(std::any_of(shown.cbegin(), shown.cend(),
                            [&](const QCPGraphData& p) { return near(p) && p.value == high; }));
        QVERIFY(std::any_of(shown.cbegin(), shown.cend(),
                            [&](const QCPGraphData& p) { return near(p) && p.value == low; }));
    }
    // The same points in a graph that sums them up at once give the same picture.
    auto* fresh = new TTimeGraph(fGraph->XAxis1(), fGraph->YAxis1());
    fresh->setData(keys, values, true);
    const QVector<QCPGraphData> again = fresh->Envelope(0, n, columns);
    QCOMPARE(again.size(), shown.size());
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY(again[i].key == shown[i].key && again[i].value == shown[i].value);
    fGraph->Plot()->removeGraph(fresh);

    // Where there is room (zoomed in), the points themselves.
    const QVector<QCPGraphData> few = graph->Envelope(100, 150, columns);
    QCOMPARE(few.size(), 50);
    QCOMPARE(few.first().value, values[100]);
    QCOMPARE(few.last().value, values[149]);

    // Cleared and filled again: nothing of the old points remains.
    fGraph->ClearSeries(graph);
    for (int i = 0; i < n; ++i)
        fGraph->AddPoint(graph, keys[i], 20);
    const QVector<QCPGraphData> flat = graph->Envelope(0, n, columns);
    QVERIFY(std::all_of(flat.cbegin(), flat.cend(), [](const QCPGraphData& p) { return p.value == 20; }));
    fGraph->UpdateNow();
    fGraph->Plot()->replot(QCustomPlot::rpImmediateRefresh);
}

void GraphViewTest::FileFilterMatchesBothCases() {
    QCOMPARE(QtFileFilter(QStringLiteral("Text files (*.txt)|*.TXT")),
             QStringLiteral("Text files (*.txt) (*.txt *.TXT)"));
    QCOMPARE(QtFileFilter(QStringLiteral("Logs|*.log")), QStringLiteral("Logs (*.log)"));
}

QTEST_MAIN(GraphViewTest)
#include "GraphViewTest.moc"
