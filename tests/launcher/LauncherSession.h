#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QProcess>

class QLocalSocket;

// One client of the launcher: starts the program the client names, passes its input and output
// along, and stops it when asked or when the client goes away. Deletes itself once both the
// connection and the child are gone.
class TLauncherSession : public QObject {
    Q_OBJECT
public:
    explicit TLauncherSession(QLocalSocket* socket, QObject* parent = nullptr);
    // Stops a child still running (SIGTERM, then kill) and waits for it.
    void StopNow();

private:
    void OnClientData();
    void OnClientGone();
    void Handle(const QJsonObject& message);
    void Start(const QJsonObject& request);
    void Stop();
    void OnFinished(int exitCode, QProcess::ExitStatus status);
    void Send(const QJsonObject& message);
    void DeleteWhenDone();

    QLocalSocket* fSocket;
    QProcess fProcess;
    QByteArray fBuffer;
    bool fStarted = false;
    bool fClientGone = false;
};
