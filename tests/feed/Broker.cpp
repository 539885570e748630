/*
 * Runs two real mosquitto programs for the feed tests: a broker on a local port, with a
 * configuration file this code writes, and a mosquitto_sub client whose printed lines become
 * received messages. TBroker::Start writes broker.conf into its folder, launches the broker, then
 * polls the port until it accepts a TCP connection. Log reads the broker's own log file, which the
 * tests search for packets. TSubscriber::Start runs the client and waits for its SUBACK line;
 * after that, Read passes each new line to Take, which appends messages to fReceived. On, WaitFor
 * and WaitForCount filter that list by exact topic.
 */
#include "Broker.h"

#include "common/WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

// Searches PATH first and falls back to /usr/sbin and /usr/bin, so a program outside the user's
// PATH is still found; if neither has it, the empty result goes on to the caller's Start.
QString SystemProgram(const QString& Name) {
    const QString found = QStandardPaths::findExecutable(Name);
    return found.isEmpty() ? QStandardPaths::findExecutable(
                                 Name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")})
                           : found;
}

// Launching gets 5 s and the run itself gets TimeoutMs. Timing out and a nonzero exit code both
// return false, with the program's standard error as Error.
bool RunProgram(const QString& Program, const QStringList& Args, QString& Error, int TimeoutMs) {
    TChildProcess process;
    if (!process.Start(SystemProgram(Program), Args, 5000)) {
        Error = process.ErrorString();
        return false;
    }
    if (!process.WaitForFinished(TimeoutMs) || process.ExitCode() != 0) {
        Error =
            Program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.ReadAllStandardError());
        return false;
    }
    return true;
}

// A null Extra keeps the previous fExtra, so a restart with no argument reuses the TLS or password
// lines; an empty but non-null string clears them.
bool TBroker::Start(const QString& Extra) {
    if (!Extra.isNull())
        fExtra = Extra;
    // On the first start, a probe server bound to port 0 gets a free port from the system, and
    // fPort keeps it. Later starts listen on the same port, so clients and durable sessions can
    // come back to it.
    if (fPort == 0) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            fError = probe.errorString();
            return false;
        }
        fPort = probe.serverPort();
    }
    const QString config = QDir(fFolder).filePath(QStringLiteral("broker.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        fError = file.errorString();
        return false;
    }
    // Anonymous clients are refused only when Extra names a password file.
    const QString anonymous =
        fExtra.contains(QStringLiteral("password_file")) ? QStringLiteral("false") : QStringLiteral("true");
    // Started by root, the broker would become the user "mosquitto", who may not write here.
    const passwd* user = getpwuid(getuid());
    // If getpwuid finds no entry, the name "root" is written.
    file.write(
        QStringLiteral("user %1\n").arg(QString::fromLocal8Bit(user ? user->pw_name : "root")).toUtf8());
    // The two-string arg fills %1 (the folder) and %2 (the anonymous flag); the next calls fill %3
    // (the port) and %4 (Extra). Extra follows the listener line, so its lines configure that
    // listener. Persistence in the folder keeps retained messages and sessions across Stop and
    // Start.
    file.write(QStringLiteral("persistence true\n"
                              "persistence_location %1/\n"
                              "log_dest file %1/broker.log\n"
                              "log_type all\n"
                              "allow_anonymous %2\n"
                              "listener %3 127.0.0.1\n"
                              "%4\n")
                   .arg(fFolder, anonymous)
                   .arg(fPort)
                   .arg(fExtra)
                   .toUtf8());
    file.close();
    fProcess = std::make_unique<TChildProcess>();
    fProcess->SetStandardErrorFile(QDir(fFolder).filePath(QStringLiteral("broker.stderr")));
    if (!fProcess->Start(SystemProgram(QStringLiteral("mosquitto")), {QStringLiteral("-c"), config}, 5000)) {
        fError = fProcess->ErrorString();
        return false;
    }
    // Tries for up to 10 s: each try waits 200 ms for a connection, then sleeps 50 ms. If the
    // broker process has exited, it stops early, and the error carries the broker's log.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(fPort));
        if (socket.waitForConnected(200))
            return true;
        if (!fProcess->IsRunning())
            break;
        QThread::msleep(50);
    }
    fError = QStringLiteral("the broker did not start: ") + Log();
    return false;
}

// Only the process goes away; the folder, port and Extra stay, so a later Start brings back the
// same broker with its stored sessions.
void TBroker::Stop() {
    if (fProcess)
        fProcess->Stop();
    fProcess.reset();
}

QString TBroker::Log() const {
    QFile file(QDir(fFolder).filePath(QStringLiteral("broker.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A payload that is not a JSON object gives an empty object.
QJsonObject TReceived::Json() const {
    return QJsonDocument::fromJson(Payload).object();
}

bool TSubscriber::Start(int Port, const QString& Topic, const QString& Id, const QStringList& Extra) {
    // Take uses this prefix to tell message lines from debug lines. For example, "test/bench/#"
    // gives "test/bench/", and a topic without the trailing '#' is used as it stands.
    fPrefix = Topic.endsWith(QLatin1Char('#')) ? Topic.chopped(1) : Topic;
    fProcess = std::make_unique<TChildProcess>();
    // -c asks for a session that is not clean, so it is kept under Id; -v prints the topic before
    // each payload; -d adds the debug lines that include the SUBACK.
    QStringList args{QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                     QStringLiteral("-p"), QString::number(Port),
                     QStringLiteral("-t"), Topic,
                     QStringLiteral("-q"), QStringLiteral("1"),
                     QStringLiteral("-i"), Id,
                     QStringLiteral("-c"), QStringLiteral("-v"),
                     QStringLiteral("-d")};
    args += Extra;
    // Line by line: through a pipe the client's output would otherwise wait in its buffer.
    args.prepend(SystemProgram(QStringLiteral("mosquitto_sub")));
    // The two prepends give the command "stdbuf -oL mosquitto_sub …".
    args.prepend(QStringLiteral("-oL"));
    if (!fProcess->Start(SystemProgram(QStringLiteral("stdbuf")), args, 5000)) {
        fError = fProcess->ErrorString();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    QByteArray line;
    // Waits up to 10 s. If nothing arrives, the error shows the last line read and the client's
    // standard error.
    while (waited.elapsed() < 10000) {
        if (fProcess->ReadLine(line, 200)) {
            // What a durable session kept comes before the SUBACK.
            if (line.contains("received SUBACK"))
                return true;
            Take(line);
        } else if (!fProcess->IsRunning()) {
            break;
        }
    }
    fError = QStringLiteral("no SUBACK: ") + QString::fromLocal8Bit(line + fProcess->ReadAllStandardError());
    return false;
}

void TSubscriber::Stop() {
    if (fProcess)
        fProcess->Stop();
    fProcess.reset();
}

// Stops when TimeoutMs has passed or when no line came in the remaining time. Each ReadLine waits
// for what is left, but at least 1 ms.
void TSubscriber::Read(int TimeoutMs) {
    if (!fProcess)
        return;
    QByteArray line;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < TimeoutMs &&
           fProcess->ReadLine(line, qMax(1, TimeoutMs - int(waited.elapsed()))))
        Take(line);
}

// For example, "test/bench/rows {…}" becomes topic "test/bench/rows" and payload "{…}". A line
// with no blank becomes a topic with an empty payload, and the literal payload "(null)" is kept as
// empty.
void TSubscriber::Take(QByteArray Line) {
    if (Line.endsWith('\n'))
        Line.chop(1);
    // Debug lines start with "Client"; messages with the topic, then a blank and the payload.
    if (!Line.startsWith(fPrefix.toUtf8()))
        return;
    const qsizetype blank = Line.indexOf(' ');
    TReceived received;
    received.Topic = QString::fromUtf8(blank < 0 ? Line : Line.left(blank));
    received.Payload = blank < 0 ? QByteArray() : Line.mid(blank + 1);
    if (received.Payload == "(null)")
        received.Payload.clear();
    fReceived.append(received);
}

// Exact topic match, in arrival order. fReceived is never cleared, so messages from before a Stop
// and a new Start are still counted.
QList<TReceived> TSubscriber::On(const QString& Topic) const {
    QList<TReceived> list;
    for (const TReceived& received : fReceived) {
        if (received.Topic == Topic)
            list.append(received);
    }
    return list;
}

// Returns the earliest message on Topic, not the newest.
std::optional<TReceived> TSubscriber::WaitFor(const QString& Topic, int TimeoutMs) {
    if (!WaitForCount(Topic, 1, TimeoutMs))
        return std::nullopt;
    return On(Topic).first();
}

// Each poll reads lines for 10 ms, then counts every message on Topic since the object was made.
bool TSubscriber::WaitForCount(const QString& Topic, int Count, int TimeoutMs) {
    return WaitUntil(
        [&] {
            Read(10);
            return On(Topic).size() >= Count;
        },
        TimeoutMs);
}
