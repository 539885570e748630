#pragma once

#include <QString>
#include <QStringList>

// Faults an instrument can be told to show, on the command line or at run time.
struct TFaults {
    bool Silent = false;          // no reply at all
    bool Garble = false;          // reply bytes corrupted
    bool Cut = false;             // reply cut in the middle
    int DelayMs = 0;              // reply held back this long
    int DropEvery = 0;            // every Nth reply lost (0: none)
    int UnplugAfterMs = -1;       // the port disappears this long after the fault is set (-1: never)
    QStringList StatusCodes;      // MFC: codes appended to every status frame
    bool IgnoreSetpoints = false; // MFC: setpoints are answered but never reach the valve
    bool NoFlow = false;          // MFC: takes setpoints, but no gas comes (empty cylinder, closed line)
    bool Busy = false;            // pump: reports busy whatever it does
    bool Overload = false;        // pump: stops with a syringe overload that stays until re-initialised
};

enum class TInstrumentKind { MFC, Pump };

// Applies one option ("silent", "delay=500", "status=MOV VOV", "clear", ...) to faults.
// False with a reason when the option is unknown, malformed or not for this kind of instrument.
bool ApplyFaultOption(TFaults& faults, const QString& option, TInstrumentKind kind, QString& error);

// Corrupts a reply the way line noise does: every byte after the first, except the closing
// line-end and end-of-text bytes, gets its top bit flipped, so that the frame still ends where
// it should but nothing in it reads as intended.
QByteArray GarbleReply(const QByteArray& reply);
// The first half of a reply (at least one byte), as when the line drops in the middle of it.
QByteArray CutReply(const QByteArray& reply);
