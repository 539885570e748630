/*
 * Parses the emulator's arguments into a TCommandLine. Each flag takes the next argument as its
 * value. A --mfc or --pump value is a path followed by comma-separated options: the path is made
 * absolute and refused if it repeats, while options are only trimmed, and empty ones are dropped
 * without being checked here. Usage gives the help text that matches these rules and lists the
 * options the instruments accept.
 */
#include "CommandLine.h"

#include <QFileInfo>

bool ParseCommandLine(const QStringList& args, TCommandLine& result, QString& error) {
    // Starts from a default result; after a failure, the result may hold the arguments read before
    // the error.
    result = TCommandLine();
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            // Help returns at once, ignoring the remaining arguments and the requirement to give
            // an instrument.
            result.Help = true;
            return true;
        }
        if (arg != "--transcript" && arg != "--mfc" && arg != "--pump") {
            error = "unknown argument \"" + arg + "\"";
            return false;
        }
        // An empty value counts as missing.
        if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
            error = arg + " needs a value";
            return false;
        }
        const QString value = args[++i];
        if (arg == "--transcript") {
            // If --transcript is given more than once, the last value wins.
            result.Transcript = value;
            continue;
        }
        TInstrumentSpec instrumentArg;
        instrumentArg.Kind = arg == "--mfc" ? TInstrumentKind::MFC : TInstrumentKind::Pump;
        QStringList parts = value.split(',');
        // For example, "/tmp/x/mfc1, fullscale=100 ,,gas=1" yields the path "/tmp/x/mfc1" and the
        // options "fullscale=100" and "gas=1".
        const QString path = parts.takeFirst().trimmed();
        if (path.isEmpty()) {
            error = arg + " needs a path: \"" + value + "\"";
            return false;
        }
        // Relative paths are resolved against the current directory before the comparison, so a
        // relative and an absolute form of the same file collide.
        instrumentArg.Path = QFileInfo(path).absoluteFilePath();
        for (const TInstrumentSpec& other : result.Instruments) {
            if (other.Path == instrumentArg.Path) {
                error = "the path " + instrumentArg.Path + " is given twice";
                return false;
            }
        }
        for (const QString& option : parts)
            if (!option.trimmed().isEmpty())
                instrumentArg.Options << option.trimmed();
        result.Instruments << instrumentArg;
    }
    // A command line with only --transcript fails here.
    if (result.Instruments.isEmpty()) {
        error = "no instrument given";
        return false;
    }
    return true;
}

// The fault and control options listed here are not checked by ParseCommandLine; they reach the
// instruments as option strings.
QString Usage() {
    return QStringLiteral(
        "usage: pelorix-emulator [--transcript FILE] --mfc PATH[,OPTION...] [--mfc ...] [--pump "
        "PATH[,OPTION...]] ...\n"
        "\n"
        "Serves each instrument on its own pseudo-terminal; PATH becomes a symlink to it. Prints the\n"
        "served paths joined by ':' once all are ready, then runs until SIGINT or SIGTERM.\n"
        "\n"
        "  --mfc PATH     Alicat mass-flow controller, unit ID A, 19200 8N1\n"
        "                 fullscale=ML_PER_MIN  full scale in standard mL/min (default 50)\n"
        "                 gas=N                 gas number of the gas table (default 8, N2)\n"
        "                 idmodel=on|off        model (with full scale) on identification line 5\n"
        "                                       (default off: line 5 is the serial number)\n"
        "  --pump PATH    PSD/4 syringe pump, address 1, 9600 8N1\n"
        "  --transcript FILE  one line per frame received and reply sent\n"
        "\n"
        "Faults, after the path or at run time:\n"
        "  silent  garble  cut  delay=MS  dropevery=N  unplugafter=MS  clear\n"
        "  status=CODE[ CODE]  (MFC: codes appended to status frames)\n"
        "  ignoresetpoints     (MFC: setpoints answered but lost, as when a command is lost)\n"
        "  noflow              (MFC: setpoints taken, but no gas flows, as with an empty\n"
        "                       cylinder or a closed line)\n"
        "  busy                (pump: stays busy, refuses every command)\n"
        "  overload            (pump: stops with a syringe overload, reported and refusing\n"
        "                       commands until \"clear\" and an initialisation)\n"
        "\n"
        "Run-time control: lines \"PATH OPTION[,OPTION...]\" on stdin, e.g. \"/tmp/x/mfc1 silent\".\n"
        "Each is acknowledged on stderr with \"control ok: LINE\" or \"control refused: LINE: REASON\".\n");
}
