// Data > "Save graph as…" and the picture the core saves beside a data log.

#include "core/Core.h"
#include "ui/GraphView.h"
#include "ui/MainWindow.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>

namespace {
// These texts are both the dialog's filters and the keys Savegraphas1Click compares against; both
// PNG entries match *.png, so only the exact text tells them apart.
const QString kPngFilter = QStringLiteral("PNG image, screen resolution (*.png)");
const QString kPng2xFilter = QStringLiteral("PNG image, twice the resolution for print (*.png)");
const QString kPdfFilter = QStringLiteral("PDF document (*.pdf)");
} // namespace

// Always a PNG at screen resolution; a failure is reported only through Error, and nothing is
// passed to MM here.
bool TGUIF::SaveGraphPicture(const QString& Path, QString& Error) {
    return ::SaveGraphPicture(*RtGraph2DMain->Plot(), Path, gpkPng, Error);
}

// Both outcomes are passed to MM with the path in native separators, and the result tells the
// caller whether the file was written.
bool TGUIF::SaveGraphAs(const QString& Path, TGraphPictureKind Kind) {
    QString error;
    if (!::SaveGraphPicture(*RtGraph2DMain->Plot(), Path, Kind, error)) {
        MM(QStringLiteral("Saving the graph picture failed: ") + QDir::toNativeSeparators(Path) +
           QStringLiteral(": ") + error);
        return false;
    }
    MM(QStringLiteral("Graph saved: ") + QDir::toNativeSeparators(Path));
    return true;
}

void TGUIF::Savegraphas1Click() {
    const QString suggested =
        QDir(fCore->Folders().Logs())
            .filePath(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh_mm")) +
                      QStringLiteral(" graph.png"));
    QString filter = kPngFilter;
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save graph as"), suggested,
        QStringList{kPngFilter, kPng2xFilter, kPdfFilter}.join(QStringLiteral(";;")), &filter);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The dialog writes the chosen filter back; any text other than the PDF or 2x entry gives a
    // screen-resolution PNG.
    const TGraphPictureKind kind = filter == kPdfFilter ? gpkPdf : filter == kPng2xFilter ? gpkPng2x : gpkPng;
    const QString extension = kind == gpkPdf ? QStringLiteral(".pdf") : QStringLiteral(".png");
    // The extension is added when missing, e.g. "run" saved as PDF becomes "run.pdf", while
    // "run.PNG" is kept as it is.
    if (!path.endsWith(extension, Qt::CaseInsensitive))
        path += extension;
    SaveGraphAs(path, kind);
}
