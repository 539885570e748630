#pragma once

#include "Faults.h"

#include <QList>
#include <QString>
#include <QStringList>

// One instrument as the command line names it: "--mfc PATH[,option...]".
struct TInstrumentSpec {
    TInstrumentKind Kind = TInstrumentKind::MFC;
    QString Path;        // absolute
    QStringList Options; // in the order given
};

struct TCommandLine {
    QString Transcript;
    QList<TInstrumentSpec> Instruments;
    bool Help = false;
};

// False with a reason on a malformed command line. Paths become absolute (relative to the
// current folder); options are only split here, each instrument checks its own.
bool ParseCommandLine(const QStringList& args, TCommandLine& result, QString& error);

QString Usage();
