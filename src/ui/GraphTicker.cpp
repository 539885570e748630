/*
 * Extends QCustomPlot's axis ticker with a fixed minor-tick count and with labels on only every
 * fLabelEvery-th major tick. getTickStep remembers the step it returns, and createLabelVector uses
 * that step to work out each tick's place from its value.
 */
#include "ui/GraphTicker.h"

#include <cmath>

TGraphTicker::TGraphTicker(int tickCount, int subTicks, int labelEvery)
    : fSubTicks(subTicks), fLabelEvery(qMax(1, labelEvery)) {
    setTickCount(tickCount);
    setTickStepStrategy(QCPAxisTicker::tssReadability);
}

int TGraphTicker::getSubTickCount(double) {
    return fSubTicks;
}

double TGraphTicker::getTickStep(const QCPRange& range) {
    fLastStep = QCPAxisTicker::getTickStep(range);
    return fLastStep;
}

QVector<QString> TGraphTicker::createLabelVector(const QVector<double>& ticks, const QLocale& locale,
                                                 QChar formatChar, int precision) {
    QVector<QString> labels = QCPAxisTicker::createLabelVector(ticks, locale, formatChar, precision);
    if (fLabelEvery > 1 && fLastStep > 0)
        for (int i = 0; i < ticks.size(); ++i) {
            // Places count from zero, not from the first tick shown, e.g. step 5 and labelEvery 2
            // keep the labels on 0 and 10 and clear 5 and 15.
            const auto index = static_cast<long long>(std::llround(ticks[i] / fLastStep));
            if (index % fLabelEvery != 0)
                labels[i].clear();
        }
    return labels;
}
