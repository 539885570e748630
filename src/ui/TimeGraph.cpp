#include "ui/TimeGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A column is drawn as its points while it holds at most this many.
constexpr qsizetype PointsPerColumn = 4;
constexpr double ColumnPixels = 2;

void Include(double value, double& low, double& high, bool& any) {
    if (std::isnan(value))
        return;
    low = any ? qMin(low, value) : value;
    high = any ? qMax(high, value) : value;
    any = true;
}
} // namespace

TTimeGraph::TTimeGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

void TTimeGraph::UpdateBlocks() const {
    const QCPGraphDataContainer& data = *mDataContainer;
    const qsizetype size = data.size();
    if (fStale || size < fCounted || fCountedData != mDataContainer.data()) {
        fBlockLow.clear();
        fBlockHigh.clear();
        fCounted = 0;
        fCountedData = mDataContainer.data();
        fStale = false;
    }
    if (size == fCounted)
        return;
    // The last block may have been partial: it is summed up again with the new points.
    const qsizetype firstBlock = fCounted / BlockSize;
    const qsizetype blocks = (size + BlockSize - 1) / BlockSize;
    fBlockLow.resize(blocks);
    fBlockHigh.resize(blocks);
    const auto begin = data.constBegin();
    for (qsizetype b = firstBlock; b < blocks; ++b) {
        double low = std::numeric_limits<double>::quiet_NaN(), high = low;
        bool any = false;
        for (qsizetype i = b * BlockSize; i < qMin(size, (b + 1) * BlockSize); ++i)
            Include((begin + i)->value, low, high, any);
        fBlockLow[b] = low;
        fBlockHigh[b] = high;
    }
    fCounted = size;
}

bool TTimeGraph::ValueRange(qsizetype First, qsizetype Last, double& Low, double& High) const {
    const auto begin = mDataContainer->constBegin();
    bool any = false;
    qsizetype i = First;
    for (; i < Last && i % BlockSize != 0; ++i)
        Include((begin + i)->value, Low, High, any);
    for (; i + BlockSize <= Last; i += BlockSize) {
        Include(fBlockLow[i / BlockSize], Low, High, any);
        Include(fBlockHigh[i / BlockSize], Low, High, any);
    }
    for (; i < Last; ++i)
        Include((begin + i)->value, Low, High, any);
    return any;
}

QVector<QCPGraphData> TTimeGraph::Envelope(qsizetype First, qsizetype Last, int Columns) const {
    QVector<QCPGraphData> shown;
    const QCPGraphDataContainer& data = *mDataContainer;
    First = qBound(qsizetype(0), First, data.size());
    Last = qBound(First, Last, data.size());
    const auto begin = data.constBegin();
    if (Columns < 1 || Last - First <= PointsPerColumn * Columns) {
        shown.reserve(Last - First);
        for (qsizetype i = First; i < Last; ++i)
            shown.append(*(begin + i));
        return shown;
    }
    UpdateBlocks();
    const double lowKey = (begin + First)->key;
    const double step = ((begin + Last - 1)->key - lowKey) / Columns;
    shown.reserve(4 * Columns);
    qsizetype i = First;
    for (int c = 0; c < Columns && i < Last; ++c) {
        // This column's points: up to the first one in the next column.
        qsizetype j = Last;
        if (c + 1 < Columns) {
            const double upper = lowKey + (c + 1) * step;
            j = std::lower_bound(begin + i, begin + Last, upper,
                                 [](const QCPGraphData& point, double key) { return point.key < key; }) -
                begin;
        }
        if (j - i <= PointsPerColumn) {
            for (qsizetype k = i; k < j; ++k)
                shown.append(*(begin + k));
        } else {
            const QCPGraphData& first = *(begin + i);
            const QCPGraphData& last = *(begin + j - 1);
            double low = 0, high = 0;
            if (ValueRange(i, j, low, high)) {
                // A stroke from one extreme to the other, entered from the end nearer to where
                // the line comes from: within one column that is all there is to see.
                const bool upwards = std::abs(first.value - low) <= std::abs(first.value - high);
                shown.append(QCPGraphData(first.key, upwards ? low : high));
                shown.append(QCPGraphData(last.key, upwards ? high : low));
            } else {
                shown.append(QCPGraphData(first.key, std::numeric_limits<double>::quiet_NaN())); // a gap
            }
        }
        i = j;
    }
    return shown;
}

void TTimeGraph::getOptimizedLineData(QVector<QCPGraphData>* lineData,
                                      const QCPGraphDataContainer::const_iterator& begin,
                                      const QCPGraphDataContainer::const_iterator& end) const {
    if (!lineData)
        return;
    QCPAxis* keyAxis = mKeyAxis.data();
    if (!keyAxis || begin == end) {
        lineData->clear();
        return;
    }
    // Columns two pixels wide: the lines are wider than that, so finer columns would only
    // stroke over each other.
    const double pixels = std::abs(keyAxis->coordToPixel(begin->key) - keyAxis->coordToPixel((end - 1)->key));
    const int columns = std::isfinite(pixels) ? qMax(1, int(std::ceil(pixels / ColumnPixels))) : 1;
    const auto origin = mDataContainer->constBegin();
    *lineData = Envelope(begin - origin, end - origin, columns);
}
