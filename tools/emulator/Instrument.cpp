/*
 * Base of the emulated instruments. Bytes from the pseudo-terminal collect in fInput, and the
 * subclass's NextPieceLength cuts them into pieces. Each piece is logged, checked against the
 * expected line settings and answered by the subclass's Answer. Replies then go through the faults
 * and into fPending, which is ordered by due time and emptied by SendDue and fSendTimer. Faults
 * change only through ApplyOption, which also arms the unplug timer and plugs the port back in.
 */
#include "Instrument.h"

#include "Transcript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Input without a frame end is given up beyond this, as an instrument's buffer would overflow.
constexpr qsizetype MaxInput = 1024;

// Prefixed with the program name and flushed, so that it interleaves sensibly with control
// acknowledgements on stderr.
void LogLine(const QString& text) {
    std::fprintf(stderr, "pelorix-emulator: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

TInstrument::TInstrument(TInstrumentKind kind, const QString& path, int baudRate, TTranscript* transcript,
                         QObject* parent)
    : QObject(parent), fKind(kind), fPath(path), fBaudRate(baudRate), fTranscript(transcript) {
    connect(&fPort, &TPtyPort::BytesReceived, this, &TInstrument::OnBytes);
    fSendTimer.setSingleShot(true);
    // A precise timer, so that reply delays hold to the millisecond rather than the coarse
    // default.
    fSendTimer.setTimerType(Qt::PreciseTimer);
    connect(&fSendTimer, &QTimer::timeout, this, &TInstrument::SendDue);
    fUnplugTimer.setSingleShot(true);
    connect(&fUnplugTimer, &QTimer::timeout, this, &TInstrument::Unplug);
}

TInstrument::~TInstrument() = default;

// If opening fails, nothing else changes. Otherwise, input left over from before an unplug is
// dropped, and the unplug delay counts again from this plug.
bool TInstrument::Plug(QString& error) {
    if (!fPort.Open(fPath, fBaudRate, error))
        return false;
    fInput.clear();
    fUnplugged = false;
    ArmUnplugTimer();
    return true;
}

void TInstrument::ArmUnplugTimer() {
    // The timer runs only while the port is open; a negative value means never.
    if (fFaults.UnplugAfterMs >= 0 && fPort.IsOpen())
        fUnplugTimer.start(fFaults.UnplugAfterMs);
    else
        fUnplugTimer.stop();
}

void TInstrument::Unplug() {
    // Queued replies are dropped, so that none reach the terminal created at the next plug.
    fPending.clear();
    fSendTimer.stop();
    fPort.Close();
    fUnplugged = true;
    LogLine(fPath + ": unplugged");
}

bool TInstrument::ApplySetting(const QString&, const QString&, bool& handled, QString&) {
    handled = false;
    return false;
}

bool TInstrument::ApplyOption(const QString& option, QString& error) {
    const qsizetype eq = option.indexOf('=');
    bool handled = false;
    // eq > 0, so "=x" never reaches the subclass. The subclass's settings are tried first, and
    // only keys it does not handle go on to the faults.
    if (eq > 0) {
        const bool ok = ApplySetting(option.left(eq).trimmed(), option.mid(eq + 1).trimmed(), handled, error);
        if (handled)
            return ok;
    }
    // Works on a copy, so that a refused fault option leaves fFaults untouched.
    TFaults faults = fFaults;
    if (!ApplyFaultOption(faults, option, fKind, error))
        return false;
    const bool unplugChanged = faults.UnplugAfterMs != fFaults.UnplugAfterMs;
    if (faults.DropEvery != fFaults.DropEvery)
        fReplyCount = 0;
    fFaults = faults;
    if (fUnplugged && fFaults.UnplugAfterMs < 0) {
        // Clearing the unplug fault plugs the instrument back in, on a fresh terminal.
        if (!Plug(error))
            return false;
        LogLine(fPath + ": plugged in again at " + fPort.SlaveName());
    } else if (unplugChanged) {
        ArmUnplugTimer();
    }
    return true;
}

void TInstrument::OnBytes(const QByteArray& bytes) {
    fInput.append(bytes);
    for (;;) {
        qsizetype n = NextPieceLength(fInput);
        // With no frame end within MaxInput bytes, the whole buffer becomes one piece, which
        // subclasses treat as noise.
        if (n <= 0 && fInput.size() > MaxInput)
            n = fInput.size();
        if (n <= 0)
            break;
        const QByteArray piece = fInput.left(n);
        fInput.remove(0, n);
        HandlePiece(piece);
    }
}

void TInstrument::HandlePiece(const QByteArray& piece) {
    if (fTranscript)
        fTranscript->Received(fPath, piece);
    // A client at another speed or framing would have sent the instrument line noise.
    const TLineSettings wanted{fBaudRate, 8, false, 1};
    const TLineSettings actual = fPort.LineSettings();
    if (!(actual == wanted)) {
        // Warns once for each distinct wrong setting; the reset below makes a later recurrence
        // warn again.
        if (!(actual == fWarnedSettings))
            LogLine(fPath + ": bytes at " + actual.Text() + " ignored, the instrument runs at " +
                    wanted.Text());
        fWarnedSettings = actual;
        return;
    }
    fWarnedSettings = TLineSettings();
    if (std::optional<QByteArray> reply = Answer(piece))
        Reply(*reply);
}

void TInstrument::Reply(QByteArray reply) {
    // Silent replies do not count toward DropEvery.
    if (fFaults.Silent)
        return;
    ++fReplyCount;
    if (fFaults.DropEvery > 0 && fReplyCount % fFaults.DropEvery == 0)
        return;
    if (fFaults.Garble)
        reply = GarbleReply(reply);
    if (fFaults.Cut)
        reply = CutReply(reply);
    // Ten bit times per byte (start, 8 data, stop); a serial line never reorders replies.
    const double wireMs = double(reply.size()) * 10.0 * 1000.0 / fBaudRate;
    double due = double(EmulatorMs()) + fFaults.DelayMs + wireMs;
    // A reply is never due before the one queued ahead of it, so the order is kept even when the
    // delay fault shrinks.
    if (!fPending.isEmpty())
        due = std::max(due, fPending.last().DueMs);
    fPending.append({due, reply});
    // Only the first entry starts sending; when others are queued, fSendTimer is already set for
    // the head.
    if (fPending.size() == 1)
        SendDue();
}

void TInstrument::SendDue() {
    while (!fPending.isEmpty()) {
        const double wait = fPending.first().DueMs - double(EmulatorMs());
        if (wait > 0) {
            // Rounded up, so that the timer never fires before the reply is due; the loop then
            // runs again from the timeout.
            fSendTimer.start(int(std::ceil(wait)));
            return;
        }
        const QByteArray bytes = fPending.takeFirst().Bytes;
        // Logged first, so that whoever has read the reply finds it in the transcript.
        if (fTranscript)
            fTranscript->Sent(fPath, bytes);
        fPort.Write(bytes);
    }
}
