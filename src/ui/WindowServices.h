#pragma once

#include <QString>

class QWidget;

// The screen's horizontal pixels per inch / 96, halves to the even neighbour.
int GetDPIScaling(double pixelsPerInch);
int GetDPIScaling();
// "Text files (*.txt)|*.TXT" as a Qt file-dialog filter; both letter cases match, since the
// file systems here tell them apart.
QString QtFileFilter(const QString& filter);
// Installs the operator's message box as the handler of ShowMessage, and a Yes/No box as the
// handler of AskOperator.
void InstallMessageBoxHandler(QWidget* parent);
