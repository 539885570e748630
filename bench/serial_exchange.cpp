// Wall time of one MFC status exchange against the emulator, compared with its floor: one
// poll interval plus the request's and the reply's time on the wire at 19200 baud (10 bits
// a byte). Run: bench_serial_exchange [path/to/pelorix-emulator], or with PELORIX_EMULATOR set.
#include "serial/SerialPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QString gPort;

constexpr double kBitsPerByte = 10.0; // start bit, 8 data bits, stop bit
constexpr double kBaudRate = 19200.0;

void BM_StatusExchange(benchmark::State& state) {
    TSerialPort port;
    port.SetPort(gPort);
    port.SetBaudRate(int(kBaudRate));
    const QByteArray request("A\r");
    double wallMS = 0.0;
    double floorMS = 0.0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const TSerialResponse r = port.Send2(request, true);
        const double elapsedMS = double(timer.nsecsElapsed()) / 1e6;
        if (!r.Status.isEmpty()) {
            state.SkipWithError(r.Status.toStdString().c_str());
            return;
        }
        // The reply travels with its carriage return, which the exchange trims.
        const double wireBytes = double(request.size() + r.Response.size() + 1);
        wallMS += elapsedMS;
        floorMS += port.WindowsReadLoopTimeoutMS() + wireBytes * kBitsPerByte / kBaudRate * 1000.0;
    }
    const double n = double(state.iterations());
    state.counters["wall_ms"] = wallMS / n;
    state.counters["floor_ms"] = floorMS / n;
    state.counters["ratio"] = wallMS / floorMS;
}
BENCHMARK(BM_StatusExchange)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QString emulator = qEnvironmentVariable("PELORIX_EMULATOR");
    if (argc > 1)
        emulator = QString::fromLocal8Bit(argv[1]);
    if (emulator.isEmpty()) {
        std::fputs("Give the emulator's path as argument or in PELORIX_EMULATOR.\n", stderr);
        return 2;
    }
    QTemporaryDir dir;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(emulator, {QStringLiteral("--mfc"), dir.filePath(QStringLiteral("mfc1"))});
    if (!process.waitForStarted(5000) || !process.waitForReadyRead(5000)) {
        std::fprintf(stderr, "The emulator did not start: %s\n", qPrintable(process.errorString()));
        return 2;
    }
    gPort = QString::fromLocal8Bit(process.readLine()).trimmed().section(QLatin1Char(':'), 0, 0);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    process.terminate();
    if (!process.waitForFinished(3000))
        process.kill();
    return 0;
}
