#include "BenchMain.h"
#include "EngineBench.h"
#include "feed/MqttPublisher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// What publishing costs the engine tick: the same tick, each writing a data row, with the feed
// off, publishing to a broker on loopback (a mosquitto of the bench's own), and publishing with
// no broker there (connection refused, rows waiting in the bounded queue).

namespace {

enum TFeedMode { fmOff, fmBroker, fmAbsent };

sockaddr_in Loopback(int Port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(Port));
    return address;
}

// A port on 127.0.0.1 that was free a moment ago.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

bool Listening(int Port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(Port);
    const bool open = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return open;
}

// A broker on 127.0.0.1 for as long as the bench runs.
class TLocalBroker {
public:
    bool Start(const QString& Folder) {
        Port = FreePort();
        const QString config = QDir(Folder).filePath(QStringLiteral("broker.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\n").arg(Port).toUtf8());
        file.close();
        QString program =
            QStandardPaths::findExecutable(QStringLiteral("mosquitto"), {QStringLiteral("/usr/sbin")});
        fProcess.start(program, {QStringLiteral("-c"), config});
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            if (Listening(Port))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    ~TLocalBroker() {
        fProcess.terminate();
        fProcess.waitForFinished(3000);
    }
    int Port = 0;

private:
    QProcess fProcess;
};

// The engine bench's core with, unless off, a publisher attached.
class TFeedBench {
public:
    TFeedBench(int Devices, TFeedMode Mode) : fBench(Devices) {
        fBench.Core().SetLastDataSave(1e9); // the minute snapshot is measured elsewhere
        if (Mode == fmOff)
            return;
        TFeedSettings settings;
        settings.Enabled = true;
        settings.Host = QStringLiteral("127.0.0.1");
        settings.TopicPrefix = QStringLiteral("bench/feed");
        if (Mode == fmBroker) {
            if (!fBroker.Start(fDir.path()))
                qFatal("the bench's broker did not start");
            settings.Port = fBroker.Port;
        } else {
            settings.Port = FreePort(); // nobody listens there
        }
        fPublisher = std::make_unique<TMqttPublisher>();
        fPublisher->Apply(settings);
        fBench.Core().SetFeed(fPublisher.get());
        if (Mode == fmBroker) {
            const QDeadlineTimer deadline(5000);
            while (!fPublisher->Connected() && !deadline.hasExpired())
                QThread::msleep(10);
        }
    }
    ~TFeedBench() { fBench.Core().SetFeed(nullptr); }

    // Every controller delivers a fresh frame and 3.5 s pass: the tick writes a data row.
    void Tick() { fBench.Tick(); }
    TMqttPublisher* Publisher() { return fPublisher.get(); }

private:
    QTemporaryDir fDir;
    TBench fBench;
    TLocalBroker fBroker;
    std::unique_ptr<TMqttPublisher> fPublisher;
};

void BM_TickWithRow(benchmark::State& state) {
    TFeedBench bench(int(state.range(0)), TFeedMode(state.range(1)));
    for (auto _ : state)
        bench.Tick();
    if (TMqttPublisher* publisher = bench.Publisher()) {
        state.counters["acknowledged"] = double(publisher->AcknowledgedCount());
        state.counters["dropped"] = double(publisher->DroppedCount());
    }
}
BENCHMARK(BM_TickWithRow)
    ->ArgNames({"devices", "feed_off0_broker1_absent2"})
    ->ArgsProduct({{1, 4, 16}, {fmOff, fmBroker, fmAbsent}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
