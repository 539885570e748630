/*
 * Decides what one run of the program should do from its argument list, and supplies the help and
 * version text. InformationRequest is a quick scan for help or version flags that needs only the
 * raw arguments. ParseCommandLine calls it first, then walks the remaining options in order,
 * offering each position to TakeFeedOption before checking its own options. HelpText joins the
 * usage block, the feed options' own help and the environment block into one text.
 */
#include "app/CommandLine.h"

#include "base/Version.h"

namespace {
bool IsHelp(const QString& a) {
    return a == QLatin1String("-h") || a == QLatin1String("--help") || a == QLatin1String("-?");
}
bool IsVersion(const QString& a) {
    return a == QLatin1String("-v") || a == QLatin1String("--version");
}
} // namespace

// Argument 0 is the program name and is skipped. The first help or version flag found wins, so "-v
// -h" gives caVersion. Any other list, including one with unknown options, gives caRun and leaves
// the errors to ParseCommandLine.
TCommandLine::TAction InformationRequest(const QStringList& Arguments) {
    for (const QString& a : Arguments.mid(1)) {
        if (IsHelp(a))
            return TCommandLine::caHelp;
        if (IsVersion(a))
            return TCommandLine::caVersion;
    }
    return TCommandLine::caRun;
}

TCommandLine ParseCommandLine(const QStringList& Arguments) {
    TCommandLine line;
    // Help and version end parsing at once, so "--help --bogus" shows the help rather than an
    // error.
    line.Action = InformationRequest(Arguments);
    if (line.Action != TCommandLine::caRun)
        return line;
    for (qsizetype i = 1; i < Arguments.size(); ++i) {
        const QString& a = Arguments[i];
        QString error;
        // A true result means the feed option code claimed this argument; a non-empty error from
        // it ends parsing with caError.
        if (TakeFeedOption(Arguments, i, line.Feed, error)) {
            if (!error.isEmpty()) {
                line.Action = TCommandLine::caError;
                line.Error = error;
                return line;
            }
        } else if (a == QLatin1String("--verbose")) {
            line.Verbose = true;
        } else if (a == QLatin1String("--screenshot") && i + 1 < Arguments.size()) {
            line.Screenshot = Arguments[++i];
        } else {
            // Parsing stops at the first argument nobody claims, so later arguments are never
            // checked.
            line.Action = TCommandLine::caError;
            line.Error = a == QLatin1String("--screenshot") ? QStringLiteral("--screenshot needs a file name")
                                                            : QStringLiteral("unknown option '%1'").arg(a);
            return line;
        }
    }
    return line;
}

QString VersionText() {
    // One line that already ends in a newline, so the caller prints it unchanged.
    return QStringLiteral("pelorix ") + PelorixVersion() + QLatin1Char('\n');
}

QString HelpText() {
    const QString usage = QStringLiteral(
        "Usage: pelorix [options]\n"
        "\n"
        "Runs a gas and humidity laboratory bench from one window: Alicat mass-flow controllers\n"
        "and a Hamilton PSD/4 syringe pump on serial ports. Devices > Search Devices finds them.\n"
        "\n"
        "Options:\n"
        "  -h, --help           Show this help and exit.\n"
        "  -v, --version        Show the version and exit.\n"
        "  --verbose            Write the developer diagnostics to standard error.\n"
        "  --screenshot FILE    Save a picture of the window once it has settled, then close\n"
        "                       the program (developer aid).\n"
        "  Qt's own options (-platform NAME, -style NAME, ...) are accepted too.\n"
        "\n");
    const QString environment = QStringLiteral(
        "\n"
        "Environment:\n"
        "  PELORIX_EXTRA_PORTS  Serial ports to search besides the system's: device paths\n"
        "                       joined by ':', such as the line pelorix-emulator prints.\n"
        "  PELORIX_MQTT_PASSWORD  The MQTT broker password, for this run.\n"
        "  QT_LOGGING_RULES     Developer diagnostics per category, for example\n"
        "                       \"SerialPort.debug=true\" for the serial traffic.\n"
        "  QT_QPA_PLATFORM      The window system, for example \"offscreen\" without a display.\n"
        "\n"
        "Files:\n"
        "  The folders \"Logs\" (data logs, .txt and .csv) and \"Segment Programs\" lie beside the\n"
        "  program when its folder is writable (a build folder); an installed program keeps\n"
        "  them in the user's data folder, ~/.local/share/Pelorix. The log pane says where.\n"
        "  Saved settings (the MQTT broker): ~/.config/Pelorix/pelorix.ini.\n"
        "\n"
        "Serial ports: the user needs to be in the group \"dialout\" (sudo adduser $USER dialout,\n"
        "then log out and in again).\n");
    // The feed options' help goes between the option list and the environment block. The usage
    // block ends with a blank line and the environment block starts with a newline.
    return usage + FeedOptionsHelp() + environment;
}
