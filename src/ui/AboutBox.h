#pragma once

#include <QString>

class QWidget;

// Help > About: the version, the libraries the program is built on with their licences, the
// program's own licence, and where its data go.
QString AboutText(const QString& LogsFolder);
void ShowAboutBox(QWidget* Parent, const QString& LogsFolder);
