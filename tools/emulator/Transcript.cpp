/*
 * Supplies a process-wide clock, in milliseconds and in seconds, and a transcript file written one
 * line per event, with byte fields escaped to printable ASCII.
 */
#include "Transcript.h"

namespace {

// The timer starts on the first call, through a function-local static, which is why main calls
// EmulatorMs before anything else.
const QElapsedTimer& StartTimer() {
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

} // namespace

qint64 EmulatorMs() {
    return StartTimer().elapsed();
}

// Reads the same clock as EmulatorMs at nanosecond resolution and returns it in seconds.
double EmulatorSeconds() {
    return double(StartTimer().nsecsElapsed()) / 1e9;
}

// For example, the bytes 0x01, 'a' and carriage return become the text \x01a\r; bytes 0x7F and
// above are written in hex as well, and the reserve adds 8 bytes because escapes lengthen the
// output.
QByteArray EscapeBytes(const QByteArray& bytes) {
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\r') {
            out.append("\\r");
        } else if (b == '\n') {
            out.append("\\n");
        } else if (b == '\\') {
            out.append("\\\\");
        } else if (b < 0x20 || b >= 0x7F) {
            out.append("\\x");
            out.append(hex[b >> 4]);
            out.append(hex[b & 0x0F]);
        } else {
            out.append(c);
        }
    }
    return out;
}

bool TTranscript::Open(const QString& fileName, QString& error) {
    fFile.setFileName(fileName);
    // Truncate starts each run with an empty file; Unbuffered sends every write straight to the
    // file, so a reader sees each line as it happens.
    if (!fFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        error = "cannot write transcript " + fileName + ": " + fFile.errorString();
        return false;
    }
    return true;
}

void TTranscript::Write(const QString& path, const char* direction, const QByteArray& bytes) {
    if (!fFile.isOpen())
        return;
    // One write per line: a reader never sees half a line followed by another writer's text.
    const QByteArray line = QByteArray::number(EmulatorMs()) + ' ' + path.toLocal8Bit() + ' ' + direction +
                            ' ' + EscapeBytes(bytes) + '\n';
    fFile.write(line);
}
