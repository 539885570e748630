#pragma once

#include <qcustomplot.h>

// Ticks at a requested density: about TickCount major ticks over the axis, SubTicks minor
// ticks between two major ones, and a number at every LabelEvery-th major tick.
class TGraphTicker : public QCPAxisTicker {
public:
    TGraphTicker(int tickCount, int subTicks, int labelEvery);
    // The major tick step this ticker picks for a range (used to round axis ends).
    double MajorStep(const QCPRange& range) { return getTickStep(range); }
    double MinorStep(const QCPRange& range) { return getTickStep(range) / (fSubTicks + 1); }

protected:
    int getSubTickCount(double tickStep) override;
    QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale, QChar formatChar,
                                       int precision) override;
    double getTickStep(const QCPRange& range) override;

private:
    int fSubTicks;
    int fLabelEvery;
    double fLastStep = 1;
};
