#pragma once

#include <QHash>
#include <QVector>
#include <QWidget>
#include <qcustomplot.h>

class TGraphTicker;
class QScrollBar;

// The graph of segment programs and measured flows. Series keep their x values in minutes
// and show them divided by the time-unit factor. Zoom: drag a rectangle; shift + drag pans;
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
    void AddPoint(QCPCurve* series, double xMinutes, double y);
    void ClearSeries(QCPCurve* series);
    QVector<double> XMinutes(QCPCurve* series) const { return fPoints.value(series).X; }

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
    // What each series was given: x in minutes, y as is. The curves hold the shown x.
    struct TPoints {
        QVector<double> X, Y;
    };
    void ShowPoints(QCPCurve* curve, const TPoints& points);
    QHash<QCPCurve*, TPoints> fPoints;
    double fTimeUnitFactor = 1;
    QList<TView> fZoomStack;
    bool fUpdatePending = false;
    bool fUpdatingScrollBars = false;
    bool fPanning = false;
    QPoint fPressPos;
};
