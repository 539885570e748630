#include "devices/discovery/DeviceTools.h"

#include "serial/SerialPort.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtGlobal>

namespace {

const QString PumpInitialization = QStringLiteral("ZN1R");
constexpr int MinPrimeLoops = 1;
// A PSD/4 loop count of 0 repeats for ever.
constexpr int MaxPrimeLoops = 10;
// A priming loop is two strokes and two valve turns, a few seconds at the tool's speed; a
// syringe move is one stroke. The bounds allow many times that.
constexpr double PrimingLoopBound_s = 30;
constexpr double PumpWorkMargin_s = 60;
constexpr unsigned long WorkPollMs = 1000;
constexpr unsigned long WorkPollSliceMs = 50;

// Initialises the pump, waits until it is free, sends the command and waits again. The
// results of Connect and Initialize are not examined: a pump that does not answer only makes
// the first wait run to its limit.
bool RunPumpCommand(const QString& port, double initWait_s, const QString& command, double commandWait_s,
                    const TToolWaitWatch& watch, TPumpHandOver* sent) {
    auto driver = std::make_unique<TPSD4>();
    TPSD4& pump = *driver;
    pump.Connect(port);
    QString feedback;
    pump.Initialize(PumpInitialization, feedback);
    const auto waiting = [&watch](bool sent) -> TPumpWaitWatch {
        if (!watch)
            return {};
        return [&watch, sent](double left) { return watch(sent, left); };
    };
    if (!pump.WaitUntilFree(initWait_s, waiting(false)))
        return false;
    TSerialResponse response;
    pump.SendCommand(command, response, true);
    const bool free = pump.WaitUntilFree(commandWait_s, waiting(true));
    if (sent)
        *sent = std::move(driver);
    return free;
}

} // namespace

bool InitializeMFCOnPort(const QString& port, const TInitStepWatch& watch) {
    TAlicatMFC mfc;
    mfc.COM()->SetPort(port);
    return mfc.Initialize(TAIVantorRusko, watch);
}

bool PrimePumpOnPort(const QString& port, int loops, const TToolWaitWatch& watch, TPumpHandOver* sent) {
    const int count = qBound(MinPrimeLoops, loops, MaxPrimeLoops);
    return RunPumpCommand(port, 60, "V3000gIA24000OA0G" + QString::number(count) + "R", 5, watch, sent);
}

bool ChangeSyringeOnPort(const QString& port, const TToolWaitWatch& watch, TPumpHandOver* sent) {
    return RunPumpCommand(port, 15, QStringLiteral("V4000IA24000R"), 5, watch, sent);
}

double PrimingBound_s(int loops) {
    return PumpWorkMargin_s + PrimingLoopBound_s * qBound(MinPrimeLoops, loops, MaxPrimeLoops);
}

double SyringeMoveBound_s() {
    return PumpWorkMargin_s;
}

TPumpWorkEnd WatchPumpWork(TPSD4& pump, double Bound_s, const std::function<bool()>& goOn) {
    QElapsedTimer watched;
    watched.start();
    // Only a readable answer tells the pump's state; the tool's last query tells how the pump
    // stood when the tool returned.
    const auto readable = [&pump] {
        return pump.LastCommState == csAnswering || pump.LastCommState == csBusy ||
               pump.LastCommState == csDeviceError;
    };
    bool answered = readable();
    for (;;) {
        if (answered && !pump.Busy())
            return pump.State() == ps_No_error ? pweFinished : pweError;
        if (watched.elapsed() >= qint64(Bound_s * 1000))
            return answered ? pweStillBusy : pweNoReply;
        for (unsigned long slept = 0; slept < WorkPollMs; slept += WorkPollSliceMs) {
            if (!goOn())
                return pweCancelled;
            QThread::msleep(WorkPollSliceMs);
        }
        TSerialResponse response;
        pump.SendCommand(QStringLiteral("Q"), response, true);
        answered = readable();
    }
}
