/*
 * Serves one launcher client over a local socket: the client's JSON messages start a child
 * process, feed its standard input and ask it to stop, while the child's start, output and exit
 * are sent back as messages. Data from the socket is collected in a buffer and split into whole
 * messages, and the child's output is base64 encoded so it fits into JSON strings. The session
 * ends itself only when the client has gone and no started child is still running. Whichever of
 * the two happens last, OnFinished or OnClientGone, is the one that deletes it.
 */
#include "LauncherSession.h"

#include "common/LauncherProtocol.h"

#include <QJsonArray>
#include <QLocalSocket>
#include <QTimer>

namespace {
// How long a child asked to stop gets to end on SIGTERM before it is killed.
constexpr int TerminateGraceMs = 3000;
} // namespace

TLauncherSession::TLauncherSession(QLocalSocket* socket, QObject* parent) : QObject(parent), fSocket(socket) {
    // Taking ownership means the socket is destroyed together with the session.
    fSocket->setParent(this);
    connect(fSocket, &QLocalSocket::readyRead, this, &TLauncherSession::OnClientData);
    connect(fSocket, &QLocalSocket::disconnected, this, &TLauncherSession::OnClientGone);
    connect(&fProcess, &QProcess::started, this, [this] { Send({{"started", true}}); });
    connect(&fProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            Send({{"error", fProcess.errorString()}});
            // A child that never starts will never emit finished, so the connection is closed here
            // instead. The client going away then runs OnClientGone, which can delete the session
            // because the process is not running.
            fSocket->disconnectFromServer();
        }
    });
    connect(&fProcess, &QProcess::readyReadStandardOutput, this, [this] {
        Send({{"out", QString::fromLatin1(fProcess.readAllStandardOutput().toBase64())}});
    });
    connect(&fProcess, &QProcess::readyReadStandardError, this, [this] {
        Send({{"err", QString::fromLatin1(fProcess.readAllStandardError().toBase64())}});
    });
    connect(&fProcess, &QProcess::finished, this, &TLauncherSession::OnFinished);
    // The client may have written its request before the session existed, and no readyRead would
    // then arrive for it.
    OnClientData(); // the request may have arrived with the connection
}

void TLauncherSession::OnClientData() {
    fBuffer += fSocket->readAll();
    QJsonObject message;
    // TakeMessage removes one complete message from the buffer at a time; an incomplete tail stays
    // in the buffer until more data arrives.
    while (launcher::TakeMessage(fBuffer, message))
        Handle(message);
}

void TLauncherSession::Handle(const QJsonObject& message) {
    // A second start is ignored, so one session runs at most one child. A message with several
    // keys is handled only by the first key that matches in this order.
    if (message.contains("start") && !fStarted) {
        Start(message["start"].toObject());
    } else if (message.contains("write")) {
        fProcess.write(QByteArray::fromBase64(message["write"].toString().toLatin1()));
    } else if (message.contains("closeWrite")) {
        fProcess.closeWriteChannel();
    } else if (message.contains("stop")) {
        Stop();
    }
}

void TLauncherSession::Start(const QJsonObject& request) {
    fStarted = true;
    QStringList args;
    for (const QJsonValue& arg : request["args"].toArray())
        args << arg.toString();
    QStringList environment;
    for (const QJsonValue& entry : request["env"].toArray())
        environment << entry.toString();
    // The child gets exactly the listed environment; an empty list clears its environment rather
    // than inheriting the launcher's.
    fProcess.setEnvironment(environment);
    fProcess.setWorkingDirectory(request["dir"].toString());
    const QString stderrFile = request["stderrFile"].toString();
    if (!stderrFile.isEmpty())
        fProcess.setStandardErrorFile(stderrFile);
    fProcess.start(request["program"].toString(), args);
}

void TLauncherSession::Stop() {
    if (fProcess.state() == QProcess::NotRunning)
        return;
    fProcess.terminate();
    // The timer's context is the process, so the kill is dropped if the process is destroyed
    // first. The check is needed because the child may already have exited on SIGTERM.
    QTimer::singleShot(TerminateGraceMs, &fProcess, [this] {
        if (fProcess.state() != QProcess::NotRunning)
            fProcess.kill();
    });
}

void TLauncherSession::StopNow() {
    if (fProcess.state() == QProcess::NotRunning)
        return;
    fProcess.terminate();
    // Blocks, unlike Stop, because the caller cannot wait on the event loop for the child to end.
    if (!fProcess.waitForFinished(TerminateGraceMs)) {
        fProcess.kill();
        fProcess.waitForFinished(TerminateGraceMs);
    }
}

void TLauncherSession::OnFinished(int exitCode, QProcess::ExitStatus status) {
    // Output still buffered goes out before the end.
    if (const QByteArray out = fProcess.readAllStandardOutput(); !out.isEmpty())
        Send({{"out", QString::fromLatin1(out.toBase64())}});
    if (const QByteArray err = fProcess.readAllStandardError(); !err.isEmpty())
        Send({{"err", QString::fromLatin1(err.toBase64())}});
    Send({{"finished", exitCode}, {"normal", status == QProcess::NormalExit}});
    // Disconnecting can lead to OnClientGone; that in turn only calls Stop, which does nothing
    // because the child has already ended.
    fSocket->disconnectFromServer();
    DeleteWhenDone();
}

void TLauncherSession::OnClientGone() {
    fClientGone = true;
    Stop();
    DeleteWhenDone();
}

void TLauncherSession::Send(const QJsonObject& message) {
    if (fSocket->state() == QLocalSocket::ConnectedState)
        fSocket->write(launcher::Encode(message));
}

void TLauncherSession::DeleteWhenDone() {
    // A session whose child was never started may go as soon as the client does. Otherwise it
    // waits until the child has finished.
    if (fClientGone && (!fStarted || fProcess.state() == QProcess::NotRunning))
        deleteLater();
}
