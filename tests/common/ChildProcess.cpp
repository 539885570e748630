/*
 * Runs a helper program for a test, either as a QProcess or by asking a launcher over a local
 * socket when the launcher's environment variable is set. After Start, at most one of fProcess and
 * fSocket is set, and each public method tries the fProcess branch first. In launcher mode all
 * state comes from Receive. Receive appends socket bytes to fFromLauncher and splits them into
 * JSON lines with launcher::TakeMessage. Handle then sets fStarted, fError, fFinished and
 * fExitCode, and appends decoded output to fOut and fErr. The waiting methods call Receive in
 * slices of at most 50 ms until their deadline.
 */
#include "ChildProcess.h"

#include "LauncherProtocol.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <algorithm>
#include <utility>

namespace {
// How long terminate may take before kill; Write also waits this long for its bytes to go out.
constexpr int TerminateGraceMs = 3000;
// The launcher stops a child within its grace time; a little more covers the message.
constexpr int LauncherStopTimeoutMs = 2 * TerminateGraceMs + 1000;
constexpr int ConnectTimeoutMs = 5000;

#if defined(__SANITIZE_THREAD__)
// True when the build uses the thread sanitizer, found either through GCC's macro or through
// Clang's __has_feature.
constexpr bool ThreadChecked = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool ThreadChecked = true;
#else
constexpr bool ThreadChecked = false;
#endif
#else
constexpr bool ThreadChecked = false;
#endif
} // namespace

TChildProcess::TChildProcess() = default;

TChildProcess::~TChildProcess() {
    Stop();
}

bool TChildProcess::Start(const QString& program, const QStringList& args, int timeoutMs) {
    // Ends any previous child and clears all results, so nothing from the last run is left over.
    Stop();
    fError.clear();
    fOut.clear();
    fErr.clear();
    fStarted = fFinished = false;
    fExitCode = -1;
    const QString socketPath = qEnvironmentVariable(launcher::SocketVariable);
    if (!socketPath.isEmpty())
        return StartThroughLauncher(socketPath, program, args, timeoutMs);
    // A direct start would fork in the test process, so a thread-checked build fails here with an
    // explanation.
    if (ThreadChecked) {
        fError = QString("a thread-checked test starts programs only through the launcher: run it "
                         "under pelorix-test-launcher (%1 is not set)")
                     .arg(launcher::SocketVariable);
        return false;
    }
    fProcess = std::make_unique<QProcess>();
    fProcess->setWorkingDirectory(fDir);
    if (!fStderrFile.isEmpty())
        fProcess->setStandardErrorFile(fStderrFile);
    fProcess->start(program, args);
    if (!fProcess->waitForStarted(timeoutMs)) {
        fError = fProcess->errorString();
        return false;
    }
    return true;
}

bool TChildProcess::StartThroughLauncher(const QString& socketPath, const QString& program,
                                         const QStringList& args, int timeoutMs) {
    fSocket = std::make_unique<QLocalSocket>();
    fSocket->connectToServer(socketPath);
    if (!fSocket->waitForConnected(ConnectTimeoutMs)) {
        fError = "cannot reach the launcher at " + socketPath + ": " + fSocket->errorString();
        fSocket.reset();
        return false;
    }
    // Passes the test process's whole environment, so the child sees the same variables as a
    // direct start would give it.
    Send({{"start", QJsonObject{{"program", program},
                                {"args", QJsonArray::fromStringList(args)},
                                {"dir", fDir},
                                {"stderrFile", fStderrFile},
                                {"env", QJsonArray::fromStringList(QProcess::systemEnvironment())}}}});
    const QDeadlineTimer deadline(timeoutMs);
    // Waits until the launcher reports a start, an error or an end, or until the deadline; each
    // Receive gets the time that remains.
    while (!fStarted && fError.isEmpty() && !fFinished && !deadline.hasExpired())
        Receive(int(deadline.remainingTime()));
    // A time-out without any message from the launcher still leaves an error text.
    if (!fStarted && fError.isEmpty())
        fError = "the launcher did not start " + program;
    return fStarted;
}

void TChildProcess::Send(const QJsonObject& message) {
    // Sending to a closed or missing socket is silently skipped.
    if (fSocket && fSocket->state() == QLocalSocket::ConnectedState) {
        fSocket->write(launcher::Encode(message));
        fSocket->flush();
    }
}

void TChildProcess::Receive(int timeoutMs) {
    if (!fSocket)
        return;
    // Blocks only when nothing is buffered, so Receive(0) is a poll and data that has already
    // arrived is handled at once.
    if (fSocket->bytesAvailable() == 0 && fSocket->state() == QLocalSocket::ConnectedState)
        fSocket->waitForReadyRead(timeoutMs);
    fFromLauncher += fSocket->readAll();
    QJsonObject message;
    // One read may hold several messages; an unfinished line stays in fFromLauncher for the next
    // call.
    while (launcher::TakeMessage(fFromLauncher, message))
        Handle(message);
    // A launcher that went away takes its children with it.
    if (fSocket->state() != QLocalSocket::ConnectedState && fSocket->bytesAvailable() == 0)
        fFinished = true;
}

void TChildProcess::Handle(const QJsonObject& message) {
    // A message with none of these keys is ignored; that includes the empty object TakeMessage
    // gives for a line that is not JSON.
    if (message.contains("started"))
        fStarted = true;
    else if (message.contains("error"))
        fError = message["error"].toString();
    else if (message.contains("out"))
        fOut += QByteArray::fromBase64(message["out"].toString().toLatin1());
    else if (message.contains("err"))
        fErr += QByteArray::fromBase64(message["err"].toString().toLatin1());
    else if (message.contains("finished")) {
        fFinished = true;
        // A crash gives -1, as in the QProcess branch.
        fExitCode = message["normal"].toBool() ? message["finished"].toInt() : -1;
    }
}

bool TChildProcess::IsRunning() {
    if (fProcess)
        return fProcess->state() == QProcess::Running;
    // Polls the socket first, so the result reflects messages that have arrived.
    Receive(0);
    return fSocket && fStarted && !fFinished;
}

bool TChildProcess::ReadLine(QByteArray& line, int timeoutMs) {
    if (fProcess) {
        const QDeadlineTimer deadline(timeoutMs);
        // Waits in slices of 50 ms, so the end of the child is noticed before the deadline.
        while (!fProcess->canReadLine()) {
            if (fProcess->state() != QProcess::Running || deadline.hasExpired())
                return false;
            fProcess->waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 50)));
        }
        line = fProcess->readLine();
        return true;
    }
    const QDeadlineTimer deadline(timeoutMs);
    // fOut is shared with ReadAllStandardOutput, so bytes taken by one call are gone for the
    // other; the line keeps its '\n'.
    while (!fOut.contains('\n')) {
        if (!IsRunning() || deadline.hasExpired())
            return false;
        Receive(int(std::min<qint64>(deadline.remainingTime(), 50)));
    }
    const qsizetype end = fOut.indexOf('\n') + 1;
    line = fOut.left(end);
    fOut.remove(0, end);
    return true;
}

void TChildProcess::Write(const QByteArray& data) {
    if (fProcess) {
        fProcess->write(data);
        fProcess->waitForBytesWritten(TerminateGraceMs);
    } else {
        // The data goes base64-encoded inside JSON; nothing waits for the child to read it.
        Send({{"write", QString::fromLatin1(data.toBase64())}});
    }
}

void TChildProcess::CloseWriteChannel() {
    if (fProcess)
        fProcess->closeWriteChannel();
    else
        Send({{"closeWrite", true}});
}

bool TChildProcess::WaitForFinished(int timeoutMs) {
    if (fProcess) {
        if (!fProcess->waitForFinished(timeoutMs))
            return false;
        fExitCode = fProcess->exitStatus() == QProcess::NormalExit ? fProcess->exitCode() : -1;
        return true;
    }
    const QDeadlineTimer deadline(timeoutMs);
    // Without a socket this returns false.
    while (fSocket && !fFinished && !deadline.hasExpired())
        Receive(int(std::min<qint64>(deadline.remainingTime(), 50)));
    return fSocket && fFinished;
}

QByteArray TChildProcess::ReadAllStandardOutput() {
    if (fProcess)
        return fProcess->readAllStandardOutput();
    Receive(0);
    // Hands back everything collected so far and leaves the buffer empty.
    return std::exchange(fOut, {});
}

QByteArray TChildProcess::ReadAllStandardError() {
    if (fProcess)
        return fProcess->readAllStandardError();
    Receive(0);
    return std::exchange(fErr, {});
}

void TChildProcess::Stop() {
    if (fProcess) {
        if (fProcess->state() != QProcess::NotRunning) {
            fProcess->terminate();
            if (!fProcess->waitForFinished(TerminateGraceMs)) {
                fProcess->kill();
                fProcess->waitForFinished(TerminateGraceMs);
            }
        }
        fProcess.reset();
    }
    if (fSocket) {
        // IsRunning refreshes the state. The stop request is followed by a bounded wait for
        // "finished", so the child has ended before the socket is dropped.
        if (IsRunning()) {
            Send({{"stop", true}});
            WaitForFinished(LauncherStopTimeoutMs);
        }
        fSocket.reset();
    }
}
