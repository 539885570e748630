#include "ui/GraphPicture.h"

#include <QBuffer>
#include <QPixmap>
#include <QSaveFile>
#include <QTemporaryFile>
#include <qcustomplot.h>

namespace {
// The graph's strip in the window is wide and low (or not laid out at all before the window
// appeared): a picture keeps its width, but is at least this wide and at least 9/16 as high as
// wide, so that it reads as a graph on a page or a slide.
constexpr int MinimumWidth = 800;

bool WriteFile(const QString& Path, const QByteArray& Data, QString& Error) {
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Data) != Data.size() || !file.commit()) {
        Error = file.errorString();
        return false;
    }
    return true;
}
} // namespace

QSize GraphPictureSize(QSize Shown) {
    const int width = qMax(Shown.width(), MinimumWidth);
    return {width, qMax(Shown.height(), width * 9 / 16)};
}

namespace {
// A picture stands alone: it names its lines in a legend (the window shows none), listing
// the series that are shown and hold points, for as long as the picture is drawn.
class TPictureLegend {
public:
    explicit TPictureLegend(QCustomPlot& Plot) : fPlot(Plot), fWasVisible(Plot.legend->visible()) {
        for (int i = 0; i < Plot.plottableCount(); ++i) {
            QCPAbstractPlottable* series = Plot.plottable(i);
            const bool named = !series->name().startsWith(QLatin1String("Rt")); // not the designer's mark
            const bool drawn =
                series->visible() && series->interface1D() && series->interface1D()->dataCount() > 0;
            if (Plot.legend->hasItemWithPlottable(series) && !(named && drawn)) {
                series->removeFromLegend(Plot.legend);
                fLeftOut.append(series);
            }
        }
        Plot.legend->setVisible(Plot.legend->itemCount() > 0);
    }
    ~TPictureLegend() {
        for (QCPAbstractPlottable* series : fLeftOut)
            series->addToLegend(fPlot.legend);
        fPlot.legend->setVisible(fWasVisible);
    }

private:
    QCustomPlot& fPlot;
    bool fWasVisible;
    QList<QCPAbstractPlottable*> fLeftOut;
};
} // namespace

bool SaveGraphPicture(QCustomPlot& Plot, const QString& Path, TGraphPictureKind Kind, QString& Error) {
    const TPictureLegend legend(Plot);
    const QSize size = GraphPictureSize(Plot.size());
    const int width = size.width();
    const int height = size.height();
    QByteArray data;
    if (Kind == gpkPdf) {
        // The plot writes its PDF to a file: it goes to a scratch file first, so that the
        // target is written whole or not at all, with the system's reason on failure.
        QTemporaryFile scratch;
        bool made = scratch.open();
        scratch.close();
        made = made && Plot.savePdf(scratch.fileName(), width, height) && scratch.open();
        if (!made) {
            Error = QStringLiteral("the PDF could not be made");
            return false;
        }
        data = scratch.readAll();
    } else {
        // Screen resolution is the screen's own pixels, also where it has more than one per point.
        const double scale = Plot.devicePixelRatioF() * (Kind == gpkPng2x ? 2.0 : 1.0);
        const QPixmap pixmap = Plot.toPixmap(width, height, scale);
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        if (pixmap.isNull() || !pixmap.save(&buffer, "PNG")) {
            Error = QStringLiteral("the PNG could not be made");
            return false;
        }
    }
    return WriteFile(Path, data, Error);
}
