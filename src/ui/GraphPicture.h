#pragma once

#include <QSize>
#include <QString>

class QCustomPlot;

// What the graph is saved as: a PNG at screen resolution, a PNG at twice that for print, a PDF.
enum TGraphPictureKind { gpkPng, gpkPng2x, gpkPdf };

// The size of a picture (in points) of a plot shown at Shown: as wide as on screen, at least
// 800, and at least 9/16 as high as wide.
QSize GraphPictureSize(QSize Shown);
// Saves what the plot shows (axes, legend, captions) at GraphPictureSize, a PNG in the screen's
// own pixels (twice as many for gpkPng2x). False with Error (why, in the operator's words) on
// failure; an existing file is then left as it was.
bool SaveGraphPicture(QCustomPlot& Plot, const QString& Path, TGraphPictureKind Kind, QString& Error);
