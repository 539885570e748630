#include "Psd4Emulator.h"

#include <algorithm>

namespace {

const QByteArray ReplyEnd = "\x03\r\n";

} // namespace

TPsd4Emulator::TPsd4Emulator(const QString& path, TTranscript* transcript, QObject* parent)
    : TInstrument(TInstrumentKind::Pump, path, BaudRate, transcript, parent) {}

qsizetype TPsd4Emulator::NextPieceLength(const QByteArray& input) const {
    if (input.isEmpty())
        return 0;
    const qsizetype cr = input.indexOf('\r');
    const qsizetype start = input.indexOf('/', 1);
    if (input[0] == '/') {
        // A new "/" before the carriage return starts a new frame; what came before is lost.
        if (start >= 0 && (cr < 0 || start < cr))
            return start;
        return cr < 0 ? 0 : cr + 1;
    }
    // Bytes outside a frame (another instrument's query, line noise): up to the next frame
    // start or through the next carriage return, whichever comes first.
    const qsizetype frame = input.indexOf('/');
    if (frame >= 0 && (cr < 0 || frame < cr))
        return frame;
    return cr < 0 ? 0 : cr + 1;
}

std::optional<QByteArray> TPsd4Emulator::Answer(const QByteArray& piece) {
    if (piece.size() < 3 || piece[0] != '/' || !piece.endsWith('\r') || piece[1] != Address)
        return std::nullopt; // noise, an unfinished frame, or another pump's address
    return "/0" + Handle(piece.mid(2, piece.size() - 3)) + ReplyEnd;
}

TPsd4Error TPsd4Emulator::CurrentError() const {
    if (fOverloaded)
        return pe_SyringeOverload;
    return fCommandError != pe_None ? fCommandError : fPump.Error();
}

QByteArray TPsd4Emulator::Status(TPsd4Error error, bool busy) const {
    const bool shownBusy = busy || Faults().Busy;
    return QByteArray(1, char(0x40 | (shownBusy ? 0x00 : 0x20) | (int(error) & 0x0F)));
}

QByteArray TPsd4Emulator::Report(int report) const {
    switch (report) {
    case -1:
        return QByteArray::number(fPump.Position());
    case 2:
        return QByteArray::number(fPump.TopSpeed());
    case 6:
        return fPump.Valve() == TPsd4Pump::pv_Input ? "i" : fPump.Valve() == TPsd4Pump::pv_Output ? "o" : "b";
    case 22:
        return "255";
    default:
        return QByteArray();
    }
}

QByteArray TPsd4Emulator::Handle(const QByteArray& command) {
    const TPsd4Parsed parsed = ParsePsd4Command(command);
    const bool stuck = Faults().Busy; // a pump that stays busy whatever it is told
    if (Faults().Overload && !fOverloaded) {
        // The plunger met too much back pressure: the pump stops and keeps reporting the
        // error until it is initialised again.
        fPump.Terminate();
        fStored.clear();
        fOverloaded = true;
    }

    if (parsed.Kind == TPsd4Parsed::pk_Status)
        return Status(CurrentError(), fPump.Busy());
    if (parsed.Kind == TPsd4Parsed::pk_Report) {
        const QByteArray data = Report(parsed.Report);
        if (parsed.Error != pe_None || data.isEmpty())
            return Status(pe_InvalidOperand, fPump.Busy());
        return Status(CurrentError(), fPump.Busy()) + data;
    }
    if (parsed.Error != pe_None) {
        fCommandError = parsed.Error;
        return Status(parsed.Error, fPump.Busy());
    }
    if (parsed.Terminate && !stuck) {
        fPump.Terminate();
        fPump.ClearError();
        fCommandError = pe_None;
    }
    const bool hasWork = !parsed.Program.isEmpty() || parsed.Run;
    if (!hasWork)
        return Status(CurrentError(), fPump.Busy());
    if (stuck || fPump.Busy())
        return Status(pe_Busy, true); // the command buffer is taken: nothing is stored

    if (fOverloaded) {
        const bool initialises = std::any_of(parsed.Program.begin(), parsed.Program.end(),
                                             [](const TPsd4Op& op) { return op.Code == 'Z'; });
        if (!initialises || Faults().Overload)
            return Status(pe_SyringeOverload, false); // refused until initialised
        fOverloaded = false;
    }
    fCommandError = pe_None;
    fPump.ClearError();
    if (!parsed.Program.isEmpty())
        fStored = parsed.Program;
    if (parsed.Run) {
        fPump.Run(fStored);
        fStored.clear();
    }
    return Status(CurrentError(), fPump.Busy());
}
