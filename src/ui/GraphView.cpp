/*
 * Wraps a QCustomPlot with two scroll bars to make the flow graph, and keeps an extent for each
 * series so that the view can follow the data without walking through its points. Points enter
 * through AddPoint, which stores them in the shown time unit, widens the series' TExtent and
 * schedules one coalesced UpdateNow. UpdateNow fits the axes to HomeView unless a zoom step is
 * stacked, then refits the time labels, thins the symbols, syncs the scroll bars and queues a
 * replot. Zooming and panning push the current view onto fZoomStack, and a non-empty stack is what
 * makes the view count as zoomed. The event filter on the plot turns mouse gestures into pan, zoom
 * back and reset.
 */
#include "ui/GraphView.h"

#include "ui/GraphTicker.h"
#include "ui/TimeGraph.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

// The scroll bars work in this many integer steps over the whole scrollable range, so a view
// covering a fifth of it gets a page of 2000.
static constexpr int ScrollResolution = 10000;
// The number of zoom steps kept for ZoomBack; PushView drops the oldest beyond this.
static constexpr int ZoomStackDepth = 20;
// This is also the smallest width and height, in pixels, that a dragged rectangle needs to zoom.
static constexpr int ClickTolerance = 4; // pixels a click may move and still be a click
// Replots that average under this many milliseconds are scheduled with no delay; MaxUpdateDelay_ms
// caps the delay of slow ones.
static constexpr double ImmediateReplot_ms = 5;
static constexpr int MaxUpdateDelay_ms = 10000;

// The x ticker aims at 20 major ticks and labels each one; the y ticker aims at 10 and labels
// every second one; both draw 4 minor ticks between majors.
TGraphView::TGraphView(QWidget* parent)
    : QWidget(parent), fPlot(new QCustomPlot(this)), fHScroll(new QScrollBar(Qt::Horizontal, this)),
      fVScroll(new QScrollBar(Qt::Vertical, this)), fXTicker(new TGraphTicker(20, 4, 1)),
      fYTicker(new TGraphTicker(10, 4, 2)) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fPlot, 0, 0);
    layout->addWidget(fVScroll, 0, 1);
    layout->addWidget(fHScroll, 1, 0);
    // The scroll bars stay hidden until UpdateScrollBars finds the view zoomed.
    fHScroll->hide();
    fVScroll->hide();
    fHScroll->setRange(0, 0);
    fVScroll->setRange(0, 0);

    fPlot->setBackground(Qt::white);
    fPlot->axisRect()->setBackground(Qt::white);
    fPlot->setAntialiasedElements(QCP::aeAll);
    // Wide lines of thousands of points are drawn as line segments rather than stroked as one
    // outline, which is many times quicker and looks the same but for the joins.
    fPlot->setPlottingHint(QCP::phFastPolylines, true);
    fPlot->setNoAntialiasingOnDrag(true);
    // In custom mode the plot only draws the dragged rectangle and emits accepted; ZoomToRect,
    // connected below, does the zooming with snapping and the zoom stack.
    fPlot->setSelectionRectMode(QCP::srmCustom);
    fPlot->selectionRect()->setPen(QPen(Qt::black, 1, Qt::DashLine));
    fPlot->selectionRect()->setBrush(QColor(0, 0, 139, 30));

    // Every series is bound to the bottom x axis and the right y axis; the left and top axes are
    // hidden.
    QCPAxis* x = fPlot->xAxis;
    QCPAxis* y = fPlot->yAxis2;
    fPlot->yAxis->setVisible(false);
    fPlot->xAxis2->setVisible(false);
    y->setVisible(true);
    x->setTicker(fXTicker);
    y->setTicker(fYTicker);
    StyleAxis(x);
    StyleAxis(y);
    x->setLabel(QStringLiteral("Time, m"));
    y->setLabel(QStringLiteral("Flow, %"));
    x->setRange(1, 2);
    y->setRange(0, 100);

    // The highlight is registered in fExtents like any series, so its points count toward the home
    // view; its name starts with "Rt", which leaves it out of the legends of saved pictures.
    fTimeHighlight = new QCPCurve(x, y);
    fTimeHighlight->setName(QStringLiteral("RtLineSeriesTimeHighlight"));
    fTimeHighlight->setPen(QPen(Qt::red, 10));
    fTimeHighlight->setScatterStyle(QCPScatterStyle::ssNone);
    fExtents.insert(fTimeHighlight, {});

    connect(fPlot->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect& rect, QMouseEvent*) { ZoomToRect(rect); });
    connect(fHScroll, &QScrollBar::valueChanged, this, &TGraphView::ScrollBarMoved);
    connect(fVScroll, &QScrollBar::valueChanged, this, &TGraphView::ScrollBarMoved);
    // Mouse events on the plot pass through eventFilter first, which can consume them before the
    // plot starts a selection rectangle.
    fPlot->installEventFilter(this);
}

QCPAxis* TGraphView::XAxis1() const {
    return fPlot->xAxis;
}
QCPAxis* TGraphView::YAxis1() const {
    return fPlot->yAxis2;
}

void TGraphView::StyleAxis(QCPAxis* axis) {
    axis->grid()->setVisible(false);
    axis->grid()->setSubGridVisible(false);
    QFont caption(QStringLiteral("Times New Roman"), 14, QFont::Bold);
    caption.setStyleHint(QFont::Serif);
    axis->setLabelFont(caption);
    axis->setLabelColor(QColor(139, 0, 0));
    QFont numbers(QStringLiteral("Arial"), 12, QFont::Bold);
    numbers.setStyleHint(QFont::SansSerif);
    axis->setTickLabelFont(numbers);
    axis->setTickLabelColor(QColor(0, 0, 139));
    axis->setBasePen(QPen(Qt::black, 1));
    axis->setTickPen(QPen(Qt::black, 1));
    axis->setSubTickPen(QPen(Qt::black, 1));
    axis->setTickLength(0, 10);
    axis->setSubTickLength(0, 6);
    axis->setScaleType(QCPAxis::stLinear);
    axis->setNumberFormat(QStringLiteral("gb"));
    axis->setNumberPrecision(6);
}

// The first point gives zero-width ranges at itself and later points widen them, so an extent with
// one point has size zero, which HomeView then widens.
void TGraphView::TExtent::Include(double key, double value) {
    if (!Any) {
        Keys = QCPRange(key, key);
        Values = QCPRange(value, value);
        Any = true;
        return;
    }
    Keys.expand(key);
    Values.expand(value);
}

QCPCurve* TGraphView::CreateSeries(const QString& name) {
    auto* curve = new QCPCurve(XAxis1(), YAxis1());
    curve->setName(name);
    curve->setLineStyle(QCPCurve::lsLine);
    // Only series registered in fExtents are accepted by AddPoint and ClearSeries and counted in
    // the home view.
    fExtents.insert(curve, {});
    return curve;
}

QCPGraph* TGraphView::CreateTimeSeries(const QString& name) {
    auto* graph = new TTimeGraph(XAxis1(), YAxis1());
    graph->setName(name);
    graph->setLineStyle(QCPGraph::lsLine);
    graph->setAdaptiveSampling(true);
    fExtents.insert(graph, {});
    return graph;
}

// Points for a null or unregistered series are dropped silently. Non-finite points are still
// stored but do not widen the extent, so a NaN or an infinity cannot stretch the home view.
template <class Series> void TGraphView::Added(Series* series, double xMinutes, double y) {
    if (!series || !fExtents.contains(series))
        return;
    const double x = RtPointSeriesXValueTransformation(xMinutes);
    // A point before the last goes in between: the envelope's blocks are summed up anew.
    if (auto* timed = dynamic_cast<TTimeGraph*>(series);
        timed && !series->data()->isEmpty() && x < (series->data()->constEnd() - 1)->key)
        timed->DataChanged();
    series->addData(x, y);
    if (std::isfinite(x) && std::isfinite(y))
        fExtents[series].Include(x, y);
    ScheduleUpdate();
}

void TGraphView::AddPoint(QCPCurve* series, double xMinutes, double y) {
    Added(series, xMinutes, y);
}

void TGraphView::AddPoint(QCPGraph* series, double xMinutes, double y) {
    Added(series, xMinutes, y);
}

// Emptying a series resets its extent to no points, so the series does not count in AnyData or
// HomeView until points come again.
void TGraphView::ClearSeries(QCPAbstractPlottable* series) {
    if (!series || !fExtents.contains(series))
        return;
    if (auto* curve = qobject_cast<QCPCurve*>(series))
        curve->data()->clear();
    else if (auto* graph = qobject_cast<QCPGraph*>(series))
        graph->data()->clear();
    if (auto* timed = dynamic_cast<TTimeGraph*>(series))
        timed->DataChanged();
    fExtents[series] = {};
    ScheduleUpdate();
}

namespace {
// Stored keys are in the shown unit; multiplying by the factor gives minutes back, e.g. key 2 with
// factor 60 gives 120.
template <class Container> QVector<double> Keys(const Container& data, double factor) {
    QVector<double> keys;
    keys.reserve(data.size());
    for (auto it = data.constBegin(); it != data.constEnd(); ++it)
        keys.append(it->key * factor);
    return keys;
}

// The shown keys move into a new unit in place: a multiple of the old unit first, then the new.
template <class Container> void Rescale(Container& data, double oldFactor, double newFactor) {
    // Dividing by a positive factor keeps the keys in order, so time-ordered graph data stays
    // sorted after this in-place edit.
    for (auto it = data.begin(); it != data.end(); ++it)
        it->key = it->key * oldFactor / newFactor;
}
} // namespace

// Plottables other than curves and graphs give an empty list.
QVector<double> TGraphView::XMinutes(QCPAbstractPlottable* series) const {
    if (auto* curve = qobject_cast<QCPCurve*>(series))
        return Keys(*curve->data(), fTimeUnitFactor);
    if (auto* graph = qobject_cast<QCPGraph*>(series))
        return Keys(*graph->data(), fTimeUnitFactor);
    return {};
}

// Unlike Include during AddPoint, this walks every point, skips non-finite ones, and replaces the
// series' extent.
void TGraphView::Recount(QCPAbstractPlottable* series) {
    TExtent extent;
    auto include = [&extent](const auto& data) {
        for (auto it = data.constBegin(); it != data.constEnd(); ++it)
            if (std::isfinite(it->key) && std::isfinite(it->value))
                extent.Include(it->key, it->value);
    };
    if (auto* curve = qobject_cast<QCPCurve*>(series))
        include(*curve->data());
    else if (auto* graph = qobject_cast<QCPGraph*>(series))
        include(*graph->data());
    fExtents.insert(series, extent);
}

void TGraphView::SetTimeHighlight(const QVector<double>& xMinutes, const QVector<double>& y) {
    // The extra entries of the longer vector are ignored.
    const auto n = qMin(xMinutes.size(), y.size());
    QVector<double> shown(n);
    for (qsizetype i = 0; i < n; ++i)
        shown[i] = RtPointSeriesXValueTransformation(xMinutes[i]);
    fTimeHighlight->setData(shown, y.mid(0, n));
    Recount(fTimeHighlight);
    ScheduleUpdate();
}

void TGraphView::SetTimeUnitFactor(double factor) {
    // Written as !(factor > 0) so that zero, negatives and NaN are all rejected.
    if (!(factor > 0))
        return;
    const double old = fTimeUnitFactor;
    fTimeUnitFactor = factor;
    for (auto it = fExtents.begin(); it != fExtents.end(); ++it) {
        if (auto* curve = qobject_cast<QCPCurve*>(it.key()))
            Rescale(*curve->data(), old, factor);
        else if (auto* graph = qobject_cast<QCPGraph*>(it.key()))
            Rescale(*graph->data(), old, factor);
        // The extents are scaled along with the data, so they stay valid without a Recount; an
        // empty extent has no ranges to move.
        if (it->Any)
            it->Keys = QCPRange(it->Keys.lower * old / factor, it->Keys.upper * old / factor);
    }
    // Zoom steps were taken in the old unit and mean nothing in the new one.
    fZoomStack.clear();
    // Keep the time span in view: the axis ends move into the new unit (with a little
    // room); with data on the graph the axes follow the data anyway.
    const QCPRange x = XAxis1()->range();
    // E.g. going from factor 1 to 60 turns an axis of 0..120 minutes into 0..2, plus 10/60 of room
    // at the upper end.
    XAxis1()->setRange(x.lower * old / factor, x.upper * old / factor + 10 / factor);
    UpdateNow();
}

// Hidden series and series without finite points do not count.
bool TGraphView::AnyData() const {
    for (auto it = fExtents.constBegin(); it != fExtents.constEnd(); ++it)
        if (it.key()->visible() && it->Any)
            return true;
    return false;
}

// The home view is the union of the extents of visible series that have points, rounded outwards
// to major ticks; when there are none, the current axis ranges stay.
TGraphView::TView TGraphView::HomeView() {
    bool found = false;
    QCPRange keys, values;
    for (auto it = fExtents.constBegin(); it != fExtents.constEnd(); ++it) {
        if (!it.key()->visible() || !it->Any)
            continue;
        if (!found) {
            keys = it->Keys;
            values = it->Values;
            found = true;
        } else {
            keys.expand(it->Keys);
            values.expand(it->Values);
        }
    }
    if (!found)
        return {XAxis1()->range(), YAxis1()->range()};
    auto round = [](TGraphTicker& ticker, QCPRange r) {
        // A zero-size range (one point, or a flat line) is first widened by 1 on each side so the
        // ticker has a span, e.g. values that are all 5 give 4..6.
        if (r.size() <= 0)
            r = QCPRange(r.lower - 1, r.upper + 1);
        const double step = ticker.MajorStep(r);
        // The ends go out to whole steps, e.g. keys 0.3..47 with a major step of 5 become 0..50.
        if (step > 0)
            r = QCPRange(std::floor(r.lower / step) * step, std::ceil(r.upper / step) * step);
        return r;
    };
    return {round(*fXTicker, keys), round(*fYTicker, values)};
}

TGraphView::TView TGraphView::CurrentView() const {
    return {XAxis1()->range(), YAxis1()->range()};
}

void TGraphView::SetView(const TView& view) {
    XAxis1()->setRange(view.X);
    YAxis1()->setRange(view.Y);
}

// The view before a zoom or pan is saved so that ZoomBack can return to it; a non-empty stack is
// what IsZoomed reports.
void TGraphView::PushView() {
    fZoomStack.append(CurrentView());
    while (fZoomStack.size() > ZoomStackDepth)
        fZoomStack.removeFirst();
}

void TGraphView::ZoomToRect(const QRect& pixels) {
    const QRect area = fPlot->axisRect()->rect();
    // The dragged rectangle is clipped to the data area, and one that is narrower or lower than
    // ClickTolerance pixels counts as a click, not a zoom.
    const QRect r = pixels.normalized().intersected(area);
    if (r.width() < ClickTolerance || r.height() < ClickTolerance)
        return;
    QCPRange x(XAxis1()->pixelToCoord(r.left()), XAxis1()->pixelToCoord(r.right()));
    // Screen y grows downwards, so the bottom edge gives the lower value.
    QCPRange y(YAxis1()->pixelToCoord(r.bottom()), YAxis1()->pixelToCoord(r.top()));
    x.normalize();
    y.normalize();
    // Zoomed ends snap outwards to minor ticks.
    auto snap = [](TGraphTicker& ticker, QCPRange range) {
        // The minor step is the major step divided by the subticks plus one, which is a fifth of
        // it for both tickers here.
        const double step = ticker.MinorStep(range);
        if (step > 0)
            range = QCPRange(std::floor(range.lower / step) * step, std::ceil(range.upper / step) * step);
        return range;
    };
    // The zoom is stacked before the view changes, so UpdateNow sees the view as zoomed and does
    // not fit the axes back to the data.
    PushView();
    SetView({snap(*fXTicker, x), snap(*fYTicker, y)});
    UpdateNow();
    emit ZoomChanged();
}

// No view is pushed here: eventFilter stacks one when the shift-drag starts, so a whole pan is one
// zoom step.
void TGraphView::PanByPixels(int dx, int dy) {
    auto shift = [](QCPAxis* axis, int pixels) {
        // Moving the mouse right by dx moves the range down by that many pixels' worth, so the
        // content follows the pointer; on the y axis a downward drag raises the range for the same
        // reason.
        const double delta = axis->pixelToCoord(0) - axis->pixelToCoord(pixels);
        axis->moveRange(delta);
    };
    shift(XAxis1(), dx);
    shift(YAxis1(), dy);
    UpdateScrollBars();
    fPlot->replot(QCustomPlot::rpQueuedReplot);
}

void TGraphView::ZoomBack() {
    if (fZoomStack.isEmpty())
        return;
    // When this empties the stack, the view is no longer zoomed and UpdateNow fits the axes to the
    // data again.
    SetView(fZoomStack.takeLast());
    UpdateNow();
    emit ZoomChanged();
}

void TGraphView::ZoomReset() {
    // Clearing the stack is enough, because UpdateNow then returns the view to the home view.
    if (fZoomStack.isEmpty())
        return;
    fZoomStack.clear();
    UpdateNow();
    emit ZoomChanged();
}

void TGraphView::ScheduleUpdate() {
    // Further data changes made before the pending update runs are absorbed into it.
    if (fUpdatePending)
        return;
    fUpdatePending = true;
    // A redraw that takes a while (days of points in view) waits twenty times as long as it
    // takes, so that redrawing never holds more than a small share of the user-interface
    // thread however long the run; a quick one comes at once.
    const double replot_ms = fPlot->replotTime(true);
    // E.g. an average replot of 50 ms waits 1000 ms, one of 600 ms is capped at 10000 ms, and one
    // of 3 ms runs on the next event loop pass.
    const int delay = replot_ms < ImmediateReplot_ms ? 0 : qMin(int(replot_ms * 20), MaxUpdateDelay_ms);
    QTimer::singleShot(delay, this, [this] {
        // A direct call to UpdateNow in the meantime has cleared the flag, and this timer then
        // does nothing.
        if (fUpdatePending)
            UpdateNow();
    });
}

void TGraphView::UpdateNow() {
    fUpdatePending = false;
    // The view is settled first, because label fitting, symbol thinning and the scroll bars all
    // read the axis ranges.
    if (!IsZoomed() && AnyData())
        SetView(HomeView());
    FitTimeLabels();
    ThinSymbols();
    UpdateScrollBars();
    fPlot->replot(QCustomPlot::rpQueuedReplot);
}

void TGraphView::ThinSymbols() {
    const int width = fPlot->axisRect()->width();
    const QCPRange view = XAxis1()->range();
    if (width <= 0 || view.size() <= 0)
        return;
    auto thin = [&](auto* series, const TExtent& extent) {
        const double size = series->scatterStyle().size();
        // Series without symbols, or with fewer than two points, are left as they are.
        if (series->scatterStyle().isNone() || size <= 0 || series->data()->size() < 2)
            return;
        const QCPRange span = extent.Keys;
        if (!extent.Any || span.size() <= 0) {
            series->setScatterSkip(0);
            return;
        }
        // Points per pixel in the current view, assuming they spread evenly over their span.
        const double pointsPerPixel = series->data()->size() / span.size() * view.size() / width;
        series->setScatterSkip(qMax(0, int(pointsPerPixel * size) - 1));
    };
    for (auto it = fExtents.constBegin(); it != fExtents.constEnd(); ++it) {
        if (auto* curve = qobject_cast<QCPCurve*>(it.key()))
            thin(curve, *it);
        else if (auto* graph = qobject_cast<QCPGraph*>(it.key()))
            thin(graph, *it);
    }
}

void TGraphView::FitTimeLabels() {
    QCPAxis* axis = XAxis1();
    const QCPRange range = axis->range();
    // Until the layout gives the axis rect a real width, the whole plot's width stands in.
    const int length = fPlot->axisRect()->width() > 50 ? fPlot->axisRect()->width() : fPlot->width();
    if (range.size() <= 0 || length <= 0)
        return;
    const QFontMetrics metrics(axis->tickLabelFont());
    const int gap = metrics.horizontalAdvance(QStringLiteral("00"));
    // Counts are tried from dense to sparse and the first one whose labels fit is kept; if none
    // fits, the ticker is left at 2.
    for (int count : {20, 16, 12, 10, 8, 6, 5, 4, 3, 2}) {
        fXTicker->setTickCount(count);
        const double step = fXTicker->MajorStep(range);
        if (!(step > 0))
            break;
        int widest = 0;
        const double first = std::ceil(range.lower / step) * step;
        int labels = 0;
        // Labels are measured as the axis prints them, to six significant digits; the 1e-9
        // tolerance keeps an end tick lost to rounding, and the loop stops at 100 labels.
        for (double v = first; v <= range.upper + step * 1e-9 && labels < 100; v += step, ++labels) {
            // A tick that should be zero but comes out as a tiny rounding residue is measured as
            // 0.
            const double shown = qAbs(v) < step * 1e-9 ? 0 : v;
            widest = qMax(widest, metrics.horizontalAdvance(locale().toString(shown, 'g', 6)));
        }
        // Each label needs its own width plus two digits of room, e.g. 8 labels of 40 pixels with
        // a 14-pixel gap need 432 pixels.
        if (labels * (widest + gap) <= length)
            return;
    }
}

void TGraphView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The label count depends on the axis width, so it is refitted on every resize.
    FitTimeLabels();
}

void TGraphView::UpdateScrollBars() {
    // This is set while the bars are adjusted, so that ScrollBarMoved ignores their valueChanged
    // signals instead of moving the view.
    fUpdatingScrollBars = true;
    const bool zoomed = IsZoomed();
    fHScroll->setVisible(zoomed);
    fVScroll->setVisible(zoomed);
    if (zoomed) {
        const TView home = HomeView();
        const TView view = CurrentView();
        // The scrollable total is the home view widened to include the current one, so a view
        // panned past the data still sits inside the bar's range.
        QCPRange xTotal = home.X, yTotal = home.Y;
        xTotal.expand(view.X);
        yTotal.expand(view.Y);
        auto setBar = [](QScrollBar* bar, const QCPRange& total, const QCPRange& view, bool inverted) {
            if (total.size() <= 0)
                return;
            // E.g. total 0..100 and view 20..40 give a page of 2000, a range of 0..8000 and a
            // horizontal value of 2000; the vertical bar counts from the top, giving 6000 for the
            // same numbers.
            const int page = qBound(1, int(view.size() / total.size() * ScrollResolution), ScrollResolution);
            const double offset = inverted ? total.upper - view.upper : view.lower - total.lower;
            bar->setRange(0, ScrollResolution - page);
            bar->setPageStep(page);
            bar->setSingleStep(qMax(1, page / 10));
            bar->setValue(int(offset / total.size() * ScrollResolution));
        };
        setBar(fHScroll, xTotal, view.X, false);
        setBar(fVScroll, yTotal, view.Y, true);
    }
    fUpdatingScrollBars = false;
}

void TGraphView::ScrollBarMoved() {
    // Moves the view to where the bars point without changing its size; this adds no zoom step.
    if (fUpdatingScrollBars || !IsZoomed())
        return;
    const TView home = HomeView();
    const TView view = CurrentView();
    QCPRange xTotal = home.X, yTotal = home.Y;
    xTotal.expand(view.X);
    yTotal.expand(view.Y);
    const double xLower = xTotal.lower + xTotal.size() * fHScroll->value() / ScrollResolution;
    const double yUpper = yTotal.upper - yTotal.size() * fVScroll->value() / ScrollResolution;
    XAxis1()->setRange(xLower, xLower + view.X.size());
    YAxis1()->setRange(yUpper - view.Y.size(), yUpper);
    fPlot->replot(QCustomPlot::rpQueuedReplot);
}

bool TGraphView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != fPlot)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        fPressPos = e->position().toPoint();
        // Shift plus the left button starts a pan, and the view is stacked once here, so ZoomBack
        // undoes the whole pan.
        if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier)) {
            fPanning = true;
            PushView();
            fPlot->setCursor(Qt::ClosedHandCursor);
            return true; // no zoom rectangle while panning
        }
        break;
    }
    case QEvent::MouseMove: {
        if (!fPanning)
            break;
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint pos = e->position().toPoint();
        PanByPixels(pos.x() - fPressPos.x(), pos.y() - fPressPos.y());
        // Each move pans by the distance since the last event, so the press position follows
        // along.
        fPressPos = pos;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (fPanning) {
            fPanning = false;
            fPlot->unsetCursor();
            // ZoomChanged is emitted once at the end of a pan, not on every move.
            emit ZoomChanged();
            return true;
        }
        const QPoint pos = e->position().toPoint();
        const bool click = (pos - fPressPos).manhattanLength() <= ClickTolerance;
        // A left click within ClickTolerance of the press and outside the data area (on the axes
        // or margins) goes back one zoom step; the release still reaches the plot.
        if (e->button() == Qt::LeftButton && click && !fPlot->axisRect()->rect().contains(pos))
            ZoomBack();
        break;
    }
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        // A double click outside the data area clears the whole zoom stack; its first click has
        // already gone back one step, which the reset makes moot.
        if (e->button() == Qt::LeftButton && !fPlot->axisRect()->rect().contains(e->position().toPoint())) {
            ZoomReset();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
