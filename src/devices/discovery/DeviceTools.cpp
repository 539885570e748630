#include "devices/discovery/DeviceTools.h"

#include "devices/alicat/AlicatMFC.h"
#include "devices/psd4/PSD4.h"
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
bool RunPumpCommand(const QString& port, double initWait_s, const QString& command, double commandWait_s) {
    TPSD4 pump;
    pump.Connect(port);
    QString feedback;
    pump.Initialize(PumpInitialization, feedback);
    if (!pump.WaitUntilFree(initWait_s))
        return false;
    TSerialResponse response;
    pump.SendCommand(command, response, true);
    return pump.WaitUntilFree(commandWait_s);
}

} // namespace

bool InitializeMFCOnPort(const QString& port) {
    TAlicatMFC mfc;
    mfc.COM()->SetPort(port);
    return mfc.Initialize(TAIVantorRusko);
}

bool PrimePumpOnPort(const QString& port, int loops) {
    const int count = qBound(MinPrimeLoops, loops, MaxPrimeLoops);
    return RunPumpCommand(port, 60, "V3000gIA24000OA0G" + QString::number(count) + "R", 5);
}

bool ChangeSyringeOnPort(const QString& port) {
    return RunPumpCommand(port, 15, QStringLiteral("V4000IA24000R"), 5);
}
