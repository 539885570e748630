#pragma once

#include "feed/FeedOptions.h"

#include <QString>
#include <QStringList>

// What the command line asks of the program.
struct TCommandLine {
    enum TAction { caRun, caHelp, caVersion, caError };
    TAction Action = caRun;
    QString Screenshot;   // --screenshot FILE
    bool Verbose = false; // --verbose: developer diagnostics on standard error
    TFeedOptions Feed;    // --mqtt-...
    QString Error;        // caError: what was wrong
};

// Help and version need no display: they are looked for before the window system starts.
TCommandLine::TAction InformationRequest(const QStringList& Arguments);
// The arguments left once Qt took its own (-platform, -style, ...).
TCommandLine ParseCommandLine(const QStringList& Arguments);
QString HelpText();
QString VersionText();
