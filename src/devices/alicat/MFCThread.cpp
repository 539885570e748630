#include "devices/alicat/MFCThread.h"

#include "base/DateTime.h"
#include "base/LogCategories.h"
#include "base/NumberFormat.h"
#include "devices/alicat/AlicatMFC.h"
#include "serial/SerialPort.h"

#include <QRandomGenerator>
#include <cmath>
#include <mutex>

namespace {

constexpr double CountsFullScale = 64000.0;
// How long a cycle without a driver waits, so that it does not spin.
constexpr unsigned long NoDriverWaitMs = 250;

} // namespace

void InitializeMFCThreadModule() {
    static std::once_flag once;
    std::call_once(once, [] { LogInitialization(lcThreadMFC()); });
}

TMFCThread::TMFCThread(QObject* parent) : TExchangeThread(parent) {
    InitializeMFCThreadModule();
}

TMFCThread::~TMFCThread() {
    Log("Destroy thread: " + Name);
    WaitForBody();
    delete MFC;
}

void TMFCThread::CopyRecords() {
    GUIIn = ThreadOut;
    ThreadIn = GUIOut;
}

void TMFCThread::Execute() {
    if (!Simulated && MFC && !isInterruptionRequested())
        MFC->Initialize(TAIVantorRusko); // a mismatch is logged by the driver; the controller is used anyway
    while (!ThreadOut.IsTerminated) {
        if (!Synchronize())
            return;
        if (Simulated)
            SimulatedCycle();
        else
            ControllerCycle();
    }
    Synchronize(); // lets the user-interface side see IsTerminated
}

void TMFCThread::SimulatedCycle() {
    Log(Name + " Simulated ");
    QRandomGenerator* random = QRandomGenerator::global();
    msleep(500 + random->bounded(500));
    ThreadOut.DeviceStatus.DataTime = Now();
    ThreadOut.DeviceStatus.FlowRate_mass = random->bounded(1000) / 1000.0;
    if (ThreadIn.ToTerminate)
        ThreadOut.IsTerminated = true;
}

void TMFCThread::ControllerCycle() {
    if (!MFC) {
        Log(Name + " No driver, cannot talk to the controller");
        msleep(NoDriverWaitMs);
        if (ThreadIn.ToTerminate)
            ThreadOut.IsTerminated = true;
        return;
    }
    if (ThreadIn.ToTerminate) {
        // Close the controller before anything else.
        ThreadIn.DeviceStatus.Setpoint_pct = 0;
        MFC->ApplySetpoint_pct(ThreadIn.DeviceStatus);
        if (isInterruptionRequested())
            return;
    }
    MFC->ChangeGas(ThreadIn.DeviceStatus);
    if (isInterruptionRequested())
        return;

    TAlicatData status;
    if (!MFC->ReadStatus(status)) {
        Log(Name + " ReadStatus failed");
    } else {
        Log(Name + " Status read OK ");
        ThreadOut.DeviceStatus = status;
        ThreadOut.DeviceStatus.DataTime = Now();
        ThreadOut.DeviceStatus.MaxFlowgpm = MFC->MaxFlow_gpm;
        if (ThreadIn.ToTerminate) {
            ThreadOut.IsTerminated = true;
            return;
        }
        if (!isInterruptionRequested())
            ApplyWantedSetpoint(ThreadOut.DeviceStatus);
    }
    Log("In loop port:" + MFC->COM()->Port());
}

void TMFCThread::ApplyWantedSetpoint(const TAlicatData& status) {
    QString errors;
    if (status.Errors(errors)) {
        // A controller reporting a status code is left alone until it clears.
        Log(Name + " Errors: " + errors);
        return;
    }
    const double wanted_pct = ThreadIn.DeviceStatus.Setpoint_pct;
    Log(Name + " No errors");
    Log(Name + " Main loop, Device setpoint: " + FloatToStr(status.SetpointFromDevice));
    Log(Name + " Main loop, Desired setpoint: " + FloatToStr(wanted_pct * 640));
    // Compare with the whole count the driver sends, not the fractional one: the controller
    // can only hold whole counts, and a fraction would have the setpoint re-sent every cycle.
    const double wantedCount = std::nearbyint(wanted_pct * CountsFullScale / 100.0);
    if (std::abs(wantedCount - status.SetpointFromDevice) <= 1.0 / CountsFullScale)
        Log(Name + " Setpoint data upto date");
    else
        MFC->ApplySetpoint_pct(ThreadIn.DeviceStatus);
}

void TMFCThread::Log(const QString& text) const {
    qCDebug(lcThreadMFC).noquote() << text;
}
