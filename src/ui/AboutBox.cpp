/*
 * Builds the HTML text of the About dialog from the program version, the Qt version in use, the
 * plot library version and the log folder. It then shows that text in a message box over the given
 * parent.
 */
#include "ui/AboutBox.h"

#include "base/Version.h"

#include <QDir>
#include <QMessageBox>
#include <QtGlobal>

QString AboutText(const QString& LogsFolder) {
    // The plot version comes from a build-time macro; when the macro is empty, "2" is shown in its
    // place.
    const QString plotVersion = QStringLiteral(PELORIX_QCUSTOMPLOT_VERSION);
    // Every inserted value is HTML-escaped, so a folder name containing < or & cannot break the
    // markup. The log folder is shown with the platform's own separators.
    return QStringLiteral(
               "<h3>Pelorix %1</h3>"
               "<p>Runs a gas and humidity laboratory bench: Alicat mass-flow controllers and a Hamilton "
               "PSD/4 syringe pump on serial ports.</p>"
               "<p>Pelorix is free software: you can redistribute it and/or modify it under the terms of the "
               "GNU General Public License as published by the Free Software Foundation, either version 3 "
               "of the License, or (at your option) any later version. It comes with ABSOLUTELY NO "
               "WARRANTY. The licence text is in /usr/share/common-licenses/GPL-3 on Debian.</p>"
               "<p>Built on:</p><ul>"
               "<li>Qt %2 (Core, Gui, Widgets, PrintSupport, SerialPort): GNU LGPL 3.0, or GNU GPL 2.0 "
               "or 3.0</li>"
               "<li>QCustomPlot %3: GNU GPL 3.0 or later</li>"
               "</ul>"
               "<p>Data logs are written to: %4</p>")
        .arg(PelorixVersion().toHtmlEscaped(), QString::fromLatin1(qVersion()).toHtmlEscaped(),
             (plotVersion.isEmpty() ? QStringLiteral("2") : plotVersion).toHtmlEscaped(),
             QDir::toNativeSeparators(LogsFolder).toHtmlEscaped());
}

void ShowAboutBox(QWidget* Parent, const QString& LogsFolder) {
    // QMessageBox::about blocks until the operator closes the box.
    QMessageBox::about(Parent, QStringLiteral("About Pelorix"), AboutText(LogsFolder));
}
