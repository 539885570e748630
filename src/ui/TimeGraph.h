#pragma once

#include <QVector>
#include <qcustomplot.h>

// A time-ordered graph whose redraw follows the pixels, not the points: where more points fall
// on one column of two pixels than can be told apart, the column is drawn as the envelope of its
// points (a stroke from the lowest to the highest), found from the lowest and highest value of
// each block of points, kept as points come. No point is dropped: every extreme is drawn, and zooming in
// shows the points themselves again.
class TTimeGraph : public QCPGraph {
public:
    TTimeGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);
    // Points were changed other than by adding them at the end (cleared, inserted in between).
    void DataChanged() { fStale = true; }
    // What is drawn for the points from index First to Last (exclusive) over Columns pixel
    // columns: the points themselves when there is room, or per column its envelope.
    QVector<QCPGraphData> Envelope(qsizetype First, qsizetype Last, int Columns) const;

protected:
    void getOptimizedLineData(QVector<QCPGraphData>* lineData,
                              const QCPGraphDataContainer::const_iterator& begin,
                              const QCPGraphDataContainer::const_iterator& end) const override;

private:
    static constexpr qsizetype BlockSize = 64;
    void UpdateBlocks() const;
    // Lowest and highest value from index First to Last (exclusive); false when none is a number.
    bool ValueRange(qsizetype First, qsizetype Last, double& Low, double& High) const;

    // The lowest and highest value of each block of BlockSize points, over the first fCounted.
    mutable QVector<double> fBlockLow, fBlockHigh;
    mutable qsizetype fCounted = 0;
    mutable const void* fCountedData = nullptr;
    mutable bool fStale = false;
};
