#include "ui/WindowServices.h"

#include "base/OperatorMessage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <cmath>

int GetDPIScaling(double pixelsPerInch) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return qMax(1, int(std::nearbyint(pixelsPerInch / 96.0)));
}

int GetDPIScaling() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return GetDPIScaling(screen ? screen->logicalDotsPerInchX() : 96.0);
}

QString QtFileFilter(const QString& filter) {
    const QString description = filter.section(QLatin1Char('|'), 0, 0);
    const QString pattern = filter.section(QLatin1Char('|'), 1, 1);
    if (pattern.isEmpty())
        return description;
    const QString lower = pattern.toLower();
    const QString patterns = lower == pattern ? pattern : lower + QLatin1Char(' ') + pattern;
    // Qt reads the patterns from the last parentheses of the description.
    return description + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

void InstallMessageBoxHandler(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    SetOperatorMessageHandler([owner](const QString& text) {
        // A worker repeating one complaint while its box is still open (a silent pump polled
        // every few hundred milliseconds) must not stack a pile of identical boxes.
        static QStringList open;
        if (open.contains(text))
            return;
        open.append(text);
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                        owner.data());
        box.exec();
        open.removeOne(text);
    });
    SetOperatorQuestionHandler([owner](const QString& question) {
        // No is the default: a stray Enter must not stop a running experiment.
        return QMessageBox::question(owner.data(), QApplication::applicationName(), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    });
}
