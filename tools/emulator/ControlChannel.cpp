/*
 * Reads control lines from stdin and applies each one to an instrument. Whenever the notifier
 * reports stdin readable, ReadInput takes one chunk, buffers it, cuts it into lines and passes
 * each non-blank line to HandleLine. HandleLine finds the target instrument by its path and
 * applies the line's comma-separated options in order. Each handled line ends in exactly one
 * "control ok" or "control refused" message on stderr.
 */
#include "ControlChannel.h"

#include "Instrument.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// Flushed at once, so that a caller waiting for the acknowledgement is not held back by buffering.
void Acknowledge(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

TControlChannel::TControlChannel(QList<TInstrument*> instruments, QObject* parent)
    : QObject(parent), fInstruments(std::move(instruments)) {
    fNotifier = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(fNotifier.get(), &QSocketNotifier::activated, this, &TControlChannel::ReadInput);
}

TControlChannel::~TControlChannel() = default;

void TControlChannel::ReadInput() {
    char chunk[1024];
    // One read per activation, at most 1024 bytes; anything further is left for the notifier's
    // next activation.
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    // Interrupted, or nothing to read yet: the notifier signals again later.
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // Zero is end of file; any other read error is treated the same way.
    if (n <= 0) {
        fNotifier->setEnabled(false); // end of input: keep serving the instruments
        // A last line without a closing newline is still applied.
        if (!fBuffer.trimmed().isEmpty())
            HandleLine(QString::fromLocal8Bit(fBuffer));
        fBuffer.clear();
        return;
    }
    fBuffer.append(chunk, n);
    qsizetype nl;
    // Example: a buffer holding "a b\nc" handles "a b" and keeps "c" until its newline arrives.
    while ((nl = fBuffer.indexOf('\n')) >= 0) {
        const QByteArray line = fBuffer.left(nl);
        fBuffer.remove(0, nl + 1);
        if (!line.trimmed().isEmpty())
            HandleLine(QString::fromLocal8Bit(line));
    }
}

void TControlChannel::HandleLine(const QString& rawLine) {
    const QString line = rawLine.trimmed();
    // The path may hold blanks: the longest instrument path that starts the line wins.
    TInstrument* target = nullptr;
    QString options;
    for (TInstrument* instrument : fInstruments) {
        const QString path = instrument->Path();
        // The path must be followed by a blank. With instruments "/dev/x" and "/dev/x y", the line
        // "/dev/x y silent" matches both; the longer path wins, and the options are "silent".
        if (line.startsWith(path + ' ') && (!target || path.size() > target->Path().size())) {
            target = instrument;
            options = line.mid(path.size() + 1);
        }
    }
    if (!target) {
        // A relative name, resolved the way the command line resolved it.
        const qsizetype blank = line.indexOf(' ');
        // With no blank, the whole line is taken as the name, and the blank > 0 test below then
        // refuses it because it has no options.
        const QString path = QFileInfo(line.left(blank < 0 ? line.size() : blank)).absoluteFilePath();
        for (TInstrument* instrument : fInstruments) {
            if (instrument->Path() == path && blank > 0) {
                target = instrument;
                options = line.mid(blank + 1);
            }
        }
    }
    if (!target) {
        Acknowledge("control refused: " + line +
                    ": expected \"PATH OPTION\" with the path of a served instrument");
        return;
    }
    // "status=MOV VOV" keeps its blank; commas separate options.
    for (const QString& option : options.split(',', Qt::SkipEmptyParts)) {
        QString error;
        if (!target->ApplyOption(option.trimmed(), error)) {
            Acknowledge("control refused: " + line + ": " + error);
            return;
        }
    }
    Acknowledge("control ok: " + line);
}
