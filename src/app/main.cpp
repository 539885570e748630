#include "app/CommandLine.h"
#include "base/LogCategories.h"
#include "base/Version.h"
#include "core/Core.h"
#include "feed/MqttPublisher.h"
#include "ui/MainWindow.h"
#include "ui/WindowServices.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <cstdio>

// Developer aid: "--screenshot FILE" saves a picture of the window once it has settled, then
// ends the program normally (through the window's close).
static void ScheduleScreenshot(TGUIF& window, const QString& file) {
    QTimer::singleShot(2500, &window, [&window, file] {
        window.grab().save(file);
        window.close();
    });
}

static void Print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

int main(int argc, char** argv) {
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments.append(QString::fromLocal8Bit(argv[i]));
    switch (InformationRequest(rawArguments)) {
    case TCommandLine::caHelp:
        Print(stdout, HelpText());
        return 0;
    case TCommandLine::caVersion:
        Print(stdout, VersionText());
        return 0;
    default:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelorix"));
    QApplication::setApplicationVersion(PelorixVersion());
    // Lets the desktop match the window to its menu entry, and so show the entry's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("pelorix"));
    const TCommandLine commandLine = ParseCommandLine(QApplication::arguments());
    if (commandLine.Action == TCommandLine::caError) {
        Print(stderr,
              QStringLiteral("pelorix: %1 (pelorix --help lists the options)\n").arg(commandLine.Error));
        return 2;
    }
    if (commandLine.Verbose)
        EnableVerboseLogging();
    LogInitialization(lcMainForm());

    // The program's saved settings: so far only where the live feed publishes.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pelorix"),
                       QStringLiteral("pelorix"));
    TFeedOptions feedOptions = commandLine.Feed;
    TakeFeedEnvironment(feedOptions);
    // Outlives the window, whose core reports to it until the window is gone.
    TMqttPublisher publisher;

    TGUIF window;
    InstallMessageBoxHandler(&window);
    QPointer<TGUIF> view(&window);
    publisher.SetLog([view](const QString& text) {
        if (view)
            view->Core().LogLine(text);
    });
    window.Core().SetFeed(&publisher);
    window.SetFeedSettingsAccess([&publisher] { return publisher.Settings(); },
                                 [&publisher, &settings](const TFeedSettings& feed) {
                                     SaveFeedSettings(settings, feed);
                                     publisher.Apply(feed);
                                 });
    // Before the window's first lines, so that the feed carries them too.
    publisher.Apply(feedOptions.Over(LoadFeedSettings(settings)));
    window.FormCreate();
    // Without a window manager a maximize request goes unheard: start at the screen's size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();

    if (!commandLine.Screenshot.isEmpty())
        ScheduleScreenshot(window, commandLine.Screenshot);
    return QApplication::exec();
}
