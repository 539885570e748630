// Stands in for the program in the last-will test: publishes with the settings given on the
// command line, prints each report line, and runs until it is killed.
#include "feed/FeedOptions.h"
#include "feed/MqttPublisher.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    TFeedOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString error;
        if (!TakeFeedOption(arguments, i, options, error) || !error.isEmpty()) {
            std::fprintf(stderr, "pelorix-feed-probe: bad option %s\n", qPrintable(arguments[i]));
            return 2;
        }
    }
    TMqttPublisher publisher;
    publisher.SetLog([](const QString& text) {
        std::printf("%s\n", qPrintable(text));
        std::fflush(stdout);
    });
    publisher.Apply(options.Over({}));
    publisher.FeedStarted();
    return QCoreApplication::exec();
}
