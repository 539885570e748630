#include "base/LogCategories.h"
#include "ui/MainWindow.h"
#include "ui/WindowServices.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

// Developer aid: "--screenshot FILE" saves a picture of the window once it has settled, then
// ends the program normally (through the window's close).
static void ScheduleScreenshot(TGUIF& window, const QString& file) {
    QTimer::singleShot(2500, &window, [&window, file] {
        window.grab().save(file);
        window.close();
    });
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelorix"));
    LogInitialization(lcMainForm());

    TGUIF window;
    InstallMessageBoxHandler(&window);
    window.FormCreate();
    // Without a window manager a maximize request goes unheard: start at the screen's size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();

    const QStringList args = QApplication::arguments();
    const int shot = int(args.indexOf(QStringLiteral("--screenshot")));
    if (shot > 0 && shot + 1 < args.size())
        ScheduleScreenshot(window, args.at(shot + 1));
    return QApplication::exec();
}
