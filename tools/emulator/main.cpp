#include "AlicatEmulator.h"
#include "CommandLine.h"
#include "ControlChannel.h"
#include "Psd4Emulator.h"
#include "SignalWatcher.h"
#include "Transcript.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <memory>
#include <vector>

// Emulated bench instruments on pseudo-terminals, for trying the program and for tests
// without hardware. See Usage() for the command line.
int main(int argc, char** argv) {
    EmulatorMs(); // the transcript's clock starts now
    QCoreApplication app(argc, argv);
    // stderr is for the operator's control acknowledgements and warnings; the gas table's
    // diagnostics stay available through QT_LOGGING_RULES, which overrides this.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));

    TCommandLine commandLine;
    QString error;
    if (!ParseCommandLine(app.arguments().mid(1), commandLine, error)) {
        std::fprintf(stderr, "pelorix-emulator: %s\n\n%s", error.toLocal8Bit().constData(),
                     Usage().toLocal8Bit().constData());
        return 2;
    }
    if (commandLine.Help) {
        std::fputs(Usage().toLocal8Bit().constData(), stdout);
        return 0;
    }

    TSignalWatcher signalWatcher;
    TTranscript transcript;
    if (!commandLine.Transcript.isEmpty() && !transcript.Open(commandLine.Transcript, error)) {
        std::fprintf(stderr, "pelorix-emulator: %s\n", error.toLocal8Bit().constData());
        return 1;
    }

    std::vector<std::unique_ptr<TInstrument>> instruments;
    QList<TInstrument*> served;
    QStringList paths;
    for (const TInstrumentSpec& instrumentArg : commandLine.Instruments) {
        TTranscript* log = transcript.IsOpen() ? &transcript : nullptr;
        std::unique_ptr<TInstrument> instrument;
        if (instrumentArg.Kind == TInstrumentKind::MFC)
            instrument = std::make_unique<TAlicatEmulator>(instrumentArg.Path, log);
        else
            instrument = std::make_unique<TPsd4Emulator>(instrumentArg.Path, log);
        for (const QString& option : instrumentArg.Options) {
            if (!instrument->ApplyOption(option, error)) {
                std::fprintf(stderr, "pelorix-emulator: %s: %s\n", instrumentArg.Path.toLocal8Bit().constData(),
                             error.toLocal8Bit().constData());
                return 2;
            }
        }
        served << instrument.get();
        paths << instrumentArg.Path;
        instruments.push_back(std::move(instrument));
    }
    // Ports are created once every option is known to be good, so a typo leaves no symlinks.
    for (TInstrument* instrument : served) {
        if (!instrument->IsPlugged() && !instrument->Plug(error)) {
            std::fprintf(stderr, "pelorix-emulator: %s\n", error.toLocal8Bit().constData());
            return 1;
        }
    }

    TControlChannel control(served);
    std::printf("%s\n", paths.join(':').toLocal8Bit().constData());
    std::fflush(stdout);

    const int result = app.exec();
    instruments.clear(); // removes the symlinks
    return result;
}
