#include "devices/discovery/DeviceTools.h"

#include "serial/SerialPort.h"

#include <QtGlobal>

namespace {

const QString PumpInitialization = QStringLiteral("ZN1R");
constexpr int MinPrimeLoops = 1;
// A PSD/4 loop count of 0 repeats for ever.
constexpr int MaxPrimeLoops = 10;

// Initialises the pump, waits until it is free, sends the command and waits again. The
// results of Connect and Initialize are not examined: a pump that does not answer only makes
// the first wait run to its limit.
bool RunPumpCommand(const QString& port, double initWait_s, const QString& command, double commandWait_s,
                    const TToolWaitWatch& watch) {
    TPSD4 pump;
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
    return pump.WaitUntilFree(commandWait_s, waiting(true));
}

} // namespace

bool InitializeMFCOnPort(const QString& port, const TInitStepWatch& watch) {
    TAlicatMFC mfc;
    mfc.COM()->SetPort(port);
    return mfc.Initialize(TAIVantorRusko, watch);
}

bool PrimePumpOnPort(const QString& port, int loops, const TToolWaitWatch& watch) {
    const int count = qBound(MinPrimeLoops, loops, MaxPrimeLoops);
    return RunPumpCommand(port, 60, "V3000gIA24000OA0G" + QString::number(count) + "R", 5, watch);
}

bool ChangeSyringeOnPort(const QString& port, const TToolWaitWatch& watch) {
    return RunPumpCommand(port, 15, QStringLiteral("V4000IA24000R"), 5, watch);
}
