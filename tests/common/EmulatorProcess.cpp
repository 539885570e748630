/*
 * Starts the emulator in a new temporary folder and moves relative instrument and transcript paths
 * into that folder. It reads the emulator's first stdout line as the list of its ports. Control
 * lines go to the emulator's stdin, and their acknowledgements are counted in the stderr log file.
 * Each Frames call reads the transcript again from fTranscriptOffset, so ClearTranscript only
 * moves that offset, and the Wait methods call Frames until enough frames appear. Stop destroys
 * the TChildProcess, whose destructor ends the emulator.
 */
#include "EmulatorProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

constexpr int StartTimeoutMs = 5000;
constexpr int ControlTimeoutMs = 3000;

// The emulator acknowledges every control line on stderr with one of these prefixes.
const QByteArray ControlOk = "control ok: ";
const QByteArray ControlRefused = "control refused: ";

// The options whose next argument begins with an instrument path.
bool IsInstrumentOption(const QString& arg) {
    return arg == "--mfc" || arg == "--pump";
}

// Runs queued events for up to 5 ms and then sleeps, so work queued for the test's thread goes on
// while a wait is polling.
void Pause() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(5);
}

} // namespace

// Trace: the escaped text A\r becomes 'A' followed by a carriage return; a backslash at the very
// end is kept as it is.
QByteArray UnescapeTranscriptBytes(const QByteArray& escaped) {
    QByteArray out;
    out.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c != '\\' || i + 1 >= escaped.size()) {
            out.append(c);
            continue;
        }
        const char k = escaped[++i];
        if (k == 'r') {
            out.append('\r');
        } else if (k == 'n') {
            out.append('\n');
        } else if (k == 'x' && i + 2 < escaped.size()) {
            bool ok = false;
            // "\x03" gives the byte 3 and skips both hex digits; when the digits are not hex, "\x"
            // is kept and the digits are copied as ordinary characters.
            const int v = escaped.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(v));
                i += 2;
            } else {
                out.append("\\x");
            }
        } else {
            out.append(k); // "\\" and anything unexpected stand for themselves
        }
    }
    return out;
}

TEmulatorProcess::TEmulatorProcess() = default;

TEmulatorProcess::~TEmulatorProcess() {
    Stop();
}

bool TEmulatorProcess::Start(const QStringList& args) {
    // Ends any earlier emulator and clears the results, so a second Start begins clean.
    Stop();
    fError.clear();
    fPorts.clear();
    fTranscriptOffset = 0;
    fControlLines = 0;

    const QString program = qEnvironmentVariable("PELORIX_EMULATOR");
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        fError = "PELORIX_EMULATOR does not name an executable: \"" + program + "\"";
        return false;
    }
    // Each Start gets a new folder; replacing fDir deletes the old QTemporaryDir and, by default,
    // its folder.
    fDir = std::make_unique<QTemporaryDir>();
    if (!fDir->isValid()) {
        fError = "cannot create a temporary folder: " + fDir->errorString();
        return false;
    }

    QStringList finalArgs;
    bool hasTranscript = false;
    // Copies the arguments and rewrites the value after --mfc and --pump. Only the path before the
    // first comma is placed in the folder: "mfc1,fullscale=500" becomes
    // "<folder>/mfc1,fullscale=500". An option given as the last argument is copied unchanged.
    for (int i = 0; i < args.size(); ++i) {
        finalArgs << args[i];
        if (i + 1 >= args.size())
            break;
        if (IsInstrumentOption(args[i])) {
            QString instrumentArg = args[++i];
            const qsizetype comma = instrumentArg.indexOf(',');
            const QString path = instrumentArg.left(comma < 0 ? instrumentArg.size() : comma);
            finalArgs << Port(path) + instrumentArg.mid(path.size());
        } else if (args[i] == "--transcript") {
            hasTranscript = true;
            fTranscript = Port(args[++i]);
            finalArgs << fTranscript;
        }
    }
    // A transcript is always passed, because Frames has to read it.
    if (!hasTranscript) {
        fTranscript = Port("transcript.txt");
        finalArgs << "--transcript" << fTranscript;
    }

    fProcess = std::make_unique<TChildProcess>();
    fProcess->SetWorkingDirectory(fDir->path());
    // stderr goes to a file so that a test that does not run the event loop for a while
    // can never block the emulator on a full pipe.
    fProcess->SetStandardErrorFile(fDir->filePath("emulator.log"));
    if (!fProcess->Start(program, finalArgs, StartTimeoutMs)) {
        fError = "emulator did not start: " + fProcess->ErrorString();
        return false;
    }
    QByteArray line;
    // The first stdout line is the ports line; when it does not come, the emulator's log is added
    // to the error text and the emulator is stopped.
    if (!fProcess->ReadLine(line, StartTimeoutMs)) {
        fError = "emulator printed no ports line; its log: " + Log();
        Stop();
        return false;
    }
    fPorts = QString::fromLocal8Bit(line).trimmed();
    return true;
}

bool TEmulatorProcess::IsRunning() const {
    return fProcess && fProcess->IsRunning();
}

QString TEmulatorProcess::Folder() const {
    return fDir ? fDir->path() : QString();
}

QString TEmulatorProcess::Port(const QString& name) const {
    if (QDir::isAbsolutePath(name) || !fDir)
        return name;
    return fDir->filePath(name);
}

bool TEmulatorProcess::Control(const QString& line) {
    QString text = line.trimmed();
    // Nothing is sent, and nothing is counted, for an empty line or an emulator that is not
    // running.
    if (!IsRunning() || text.isEmpty())
        return false;
    const qsizetype blank = text.indexOf(' ');
    const QString name = text.left(blank < 0 ? text.size() : blank);
    // Only the first word is an instrument name: "mfc1 silent" becomes "<folder>/mfc1 silent".
    text = Port(name) + text.mid(name.size());
    fProcess->Write(text.toLocal8Bit() + '\n');
    // The n-th acknowledgement in the log belongs to the n-th control line since Start. So each
    // poll reads the log again from its start and stops at acknowledgement number fControlLines.
    ++fControlLines;

    const QDeadlineTimer deadline(ControlTimeoutMs);
    do {
        QFile log(fDir->filePath("emulator.log"));
        if (log.open(QIODevice::ReadOnly)) {
            int seen = 0;
            while (!log.atEnd()) {
                const QByteArray l = log.readLine();
                if (!l.startsWith(ControlOk) && !l.startsWith(ControlRefused))
                    continue;
                if (++seen == fControlLines)
                    return l.startsWith(ControlOk);
            }
        }
        Pause();
    } while (!deadline.hasExpired());
    return false;
}

void TEmulatorProcess::CloseControlChannel() {
    if (fProcess)
        fProcess->CloseWriteChannel();
}

QString TEmulatorProcess::TranscriptPath() const {
    return fTranscript;
}

QStringList TEmulatorProcess::Frames(const QString& name, const QByteArray& direction) const {
    QStringList frames;
    QFile file(TranscriptPath());
    // Each call opens the transcript anew; when it is missing or shorter than the offset, the
    // result is empty.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(fTranscriptOffset))
        return frames;
    // "<ms> <path> RX <bytes>": match the path exactly so that blanks in it do no harm.
    const QByteArray tag = ' ' + Port(name).toLocal8Bit() + ' ' + direction + ' ';
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // A last line without '\n' is left for a later call.
        if (!line.endsWith('\n'))
            break; // a line still being written
        line.chop(1);
        // The first field is the time in ms, so the tag is compared right after the first blank.
        // Example: "120 <folder>/mfc1 RX A\r" gives the frame "A" followed by a carriage return.
        const qsizetype blank = line.indexOf(' ');
        if (blank < 0 || line.mid(blank, tag.size()) != tag)
            continue;
        // Latin-1 keeps each byte as one character, so frames come back byte for byte.
        frames << QString::fromLatin1(UnescapeTranscriptBytes(line.mid(blank + tag.size())));
    }
    return frames;
}

QStringList TEmulatorProcess::Received(const QString& name) const {
    return Frames(name, "RX");
}

QStringList TEmulatorProcess::Sent(const QString& name) const {
    return Frames(name, "TX");
}

void TEmulatorProcess::ClearTranscript() {
    // Later Frames calls skip everything the transcript holds now.
    fTranscriptOffset = QFileInfo(TranscriptPath()).size();
}

bool TEmulatorProcess::WaitForFrames(const QString& name, const QByteArray& direction, int count,
                                     int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    // Each check reads the whole transcript again from the offset.
    while (Frames(name, direction).size() < count) {
        if (deadline.hasExpired())
            return false;
        Pause();
    }
    return true;
}

bool TEmulatorProcess::WaitForReceived(const QString& name, int count, int timeoutMs) const {
    return WaitForFrames(name, "RX", count, timeoutMs);
}

bool TEmulatorProcess::WaitForSent(const QString& name, int count, int timeoutMs) const {
    return WaitForFrames(name, "TX", count, timeoutMs);
}

QString TEmulatorProcess::Log() const {
    // Before the first Start there is no folder and no log.
    if (!fDir)
        return QString();
    QFile log(fDir->filePath("emulator.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

void TEmulatorProcess::Stop() {
    fProcess.reset(); // ends the emulator and waits for it
}
