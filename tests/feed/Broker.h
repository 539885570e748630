#pragma once

#include "common/ChildProcess.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// A mosquitto broker of the test's own on 127.0.0.1, on a port that was free, with its
// configuration, data and log in the test's folder. Never a broker the machine may run.
class TBroker {
public:
    explicit TBroker(QString Folder) : fFolder(std::move(Folder)) {}

    // Starts the broker with Extra configuration lines for its listener (TLS files, a
    // password file), keeping retained messages and sessions across a restart. Port 0 takes a
    // free port, later starts keep it. Waits until the broker takes connections.
    bool Start(const QString& Extra = QString());
    void Stop();
    int Port() const { return fPort; }
    QString Error() const { return fError; }
    // The broker's log (every connection and packet).
    QString Log() const;
    // MQTT connection requests the broker answered so far.
    int ConnectionsAnswered() const { return int(Log().count(QStringLiteral("Sending CONNACK"))); }

private:
    QString fFolder;
    QString fExtra;
    int fPort = 0;
    QString fError;
    std::unique_ptr<TChildProcess> fProcess;
};

// One message a subscriber received.
struct TReceived {
    QString Topic;
    QByteArray Payload;
    QJsonObject Json() const;
};

// The real command-line client subscribed to Topic with a durable session named Id (it gets
// what was published while it was away), at QoS 1.
class TSubscriber {
public:
    // Extra: more mosquitto_sub options (--cafile, -u, -P). Waits for the broker's SUBACK.
    bool Start(int Port, const QString& Topic, const QString& Id, const QStringList& Extra = {});
    void Stop();
    QString Error() const { return fError; }
    // Waits until a message on Topic (exact) has come and returns the first; none in time: empty.
    std::optional<TReceived> WaitFor(const QString& Topic, int TimeoutMs);
    // Waits until Count messages on Topic have come since the start; false on time-out.
    bool WaitForCount(const QString& Topic, int Count, int TimeoutMs);
    QList<TReceived> On(const QString& Topic) const;
    const QList<TReceived>& All() const { return fReceived; }

private:
    // Takes in lines for up to TimeoutMs.
    void Read(int TimeoutMs);
    // Keeps a line that is a message.
    void Take(QByteArray Line);

    std::unique_ptr<TChildProcess> fProcess;
    QList<TReceived> fReceived;
    QString fPrefix;
    QString fError;
};

// A program from /usr/sbin or /usr/bin ("mosquitto", "mosquitto_sub", "openssl").
QString SystemProgram(const QString& Name);
// Runs a short program to its end; false with Error when it fails.
bool RunProgram(const QString& Program, const QStringList& Args, QString& Error, int TimeoutMs = 20000);
