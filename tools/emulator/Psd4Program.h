#pragma once

#include <QByteArray>
#include <QList>

// PSD/4 error codes, as carried in the low bits of the status character.
enum TPsd4Error {
    pe_None = 0,
    pe_Initialization = 1,
    pe_InvalidCommand = 2,
    pe_InvalidOperand = 3,
    pe_InvalidSequence = 4,
    pe_EEPROM = 6,
    pe_NotInitialized = 7,
    pe_SyringeOverload = 9,
    pe_ValveOverload = 10,
    pe_MoveNotAllowed = 11,
    pe_Busy = 15
};

// One executable command of a command string: "A24000" is {'A', 24000}.
struct TPsd4Op {
    char Code = 0;
    int Operand = 0;
    bool HasOperand = false;
    int Match = -1; // for 'g' and 'G': the index of the other end of the loop
};

// A command frame's text, taken apart. Q, reports and T act at once; the rest is a program
// that is either stored or, with a closing R, run.
struct TPsd4Parsed {
    enum TKind { pk_Status, pk_Report, pk_Program };
    TKind Kind = pk_Status;
    int Report = -1;        // pk_Report: the number after '?' (-1 for a bare '?')
    bool Terminate = false; // leading T
    bool Run = false;       // trailing R
    QList<TPsd4Op> Program;
    TPsd4Error Error = pe_None;
};

// Parses a command text (without "/", address and carriage return). Unknown commands give
// pe_InvalidCommand, missing or out-of-range operands pe_InvalidOperand.
TPsd4Parsed ParsePsd4Command(const QByteArray& text);
