#pragma once

#include <QHash>
#include <QVector>
#include <QWidget>
#include <qcustomplot.h>

class TGraphTicker;
class QScrollBar;

// The graph of segment programs and measured flows. Series are given x values in minutes and
// show them divided by the time-unit factor; each point is stored once, in the plot's data, in
// the shown unit. Measured flows are time-ordered graphs: the plot draws only what is in view,
// and where points crowd a pixel column their envelope, so a redraw follows the pixels and a
// week of points redraws quickly. Zoom: drag a rectangle; shift + drag pans;
// a click beside the data area goes back one zoom step, a double click there resets; scroll
// bars appear while zoomed. When not zoomed both axes follow the data.
class TGraphView : public QWidget {
    Q_OBJECT
public:
    explicit TGraphView(QWidget* parent = nullptr);

    QCustomPlot* Plot() const { return fPlot; }
    QCPAxis* XAxis1() const;
    QCPAxis* YAxis1() const;

    // A new line series bound to both axes, drawn in insertion order.
    QCPCurve* CreateSeries(const QString& name);
    // A new series kept in time order (segment programs, measured flows); points should come
    // in time order, points of equal time keep their order.
    QCPGraph* CreateTimeSeries(const QString& name);
    void AddPoint(QCPCurve* series, double xMinutes, double y);
    void AddPoint(QCPGraph* series, double xMinutes, double y);
    void ClearSeries(QCPAbstractPlottable* series);
    QVector<double> XMinutes(QCPAbstractPlottable* series) const;

    double TimeUnitFactor() const { return fTimeUnitFactor; }
    // Redraws every series in the new unit and moves the upper end of the time axis with it.
    void SetTimeUnitFactor(double factor);
    double RtPointSeriesXValueTransformation(double xMinutes) const { return xMinutes / fTimeUnitFactor; }

    QCPCurve* TimeHighlight() const { return fTimeHighlight; }
    void SetTimeHighlight(const QVector<double>& xMinutes, const QVector<double>& y);

    bool IsZoomed() const { return !fZoomStack.isEmpty(); }
    int ZoomDepth() const { return fZoomStack.size(); }
    // Zooms to a rectangle given in plot pixels (the dragged rectangle).
    void ZoomToRect(const QRect& pixels);
    // Moves the view by a number of pixels (shift + drag does this through the plot).
    void PanByPixels(int dx, int dy);
    void ZoomBack();
    void ZoomReset();

    // Rescales (when not zoomed) and repaints now; data changes do this on the next event
    // loop pass, so that many points added in one tick cost one redraw.
    void UpdateNow();

signals:
    void ZoomChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TView {
        QCPRange X, Y;
    };
    void ScheduleUpdate();
    void StyleAxis(QCPAxis* axis);
    TView CurrentView() const;
    void SetView(const TView& view);
    void PushView();
    TView HomeView();
    bool AnyData() const;
    void UpdateScrollBars();
    // Fewer time labels when long numbers (hours, days) would otherwise run into each other.
    void FitTimeLabels();
    // Long runs: symbols that would only pile onto each other are skipped (the line keeps
    // every point), which keeps the graph readable and its redraw quick.
    void ThinSymbols();
    void ScrollBarMoved();

    QCustomPlot* fPlot;
    QScrollBar* fHScroll;
    QScrollBar* fVScroll;
    QSharedPointer<TGraphTicker> fXTicker;
    QSharedPointer<TGraphTicker> fYTicker;
    QCPCurve* fTimeHighlight;
    // The extent of each series' points in the shown unit, kept up to date as points come, so
    // that following the data never walks through them.
    struct TExtent {
        QCPRange Keys, Values;
        bool Any = false;
        void Include(double key, double value);
    };
    template <class Series> void Added(Series* series, double xMinutes, double y);
    void Recount(QCPAbstractPlottable* series);
    QHash<QCPAbstractPlottable*, TExtent> fExtents;
    double fTimeUnitFactor = 1;
    QList<TView> fZoomStack;
    bool fUpdatePending = false;
    bool fUpdatingScrollBars = false;
    bool fPanning = false;
    QPoint fPressPos;
};
