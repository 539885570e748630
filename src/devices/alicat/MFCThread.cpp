#include "devices/alicat/MFCThread.h"

#include "base/DateTime.h"
#include "base/LogCategories.h"
#include "base/NumberFormat.h"
#include "devices/alicat/AlicatMFC.h"
#include "serial/SerialPort.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr double CountsFullScale = 64000.0;
// How long a cycle without a driver waits, so that it does not spin.
constexpr unsigned long NoDriverWaitMs = 250;
// After a failed cycle (port gone, no reply, garbage) the next try waits one engine interval:
// an unplugged port fails at once and would otherwise be retried thousands of times a second,
// and a late reply gets time to arrive and be discarded before the next request.
constexpr int FailedCycleWaitMs = 1000;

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
    if (!Simulated && MFC && !isInterruptionRequested()) {
        // A mismatch is logged by the driver; the controller is used anyway. The initialisation
        // takes ~20 s with a silent controller: the user-interface side gets the line state at
        // each of its exchanges, and a stop asked for meanwhile ends it (the stop then goes out).
        MFC->Initialize(TAIVantorRusko, [this](int, int) {
            ThreadOut.CommState = MFC->LastCommState;
            return Synchronize() && !ThreadIn.ToTerminate;
        });
        ThreadOut.CommState = MFC->LastCommState;
    }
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
    ThreadOut.DeviceStatus.DataTime = MonotonicNow();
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
    // A wanted 0 is the safe state: it goes out before anything else in every cycle until a
    // poll shows the controller holding it, even while polls fail.
    const bool closing = ThreadIn.ToTerminate || (ThreadIn.SetpointGiven &&
                                                  ThreadIn.DeviceStatus.Setpoint_pct == 0 && !fZeroConfirmed);
    if (closing) {
        ThreadIn.DeviceStatus.Setpoint_pct = 0;
        MFC->ApplySetpoint_pct(ThreadIn.DeviceStatus);
        fSentCount = 0.0;
        if (isInterruptionRequested())
            return;
    }
    if (ThreadIn.GasGiven) {
        MFC->ChangeGas(ThreadIn.DeviceStatus);
        if (isInterruptionRequested())
            return;
    }

    TAlicatData status;
    const bool polled = MFC->ReadStatus(status);
    // The poll, the cycle's last exchange, tells how the line is now.
    ThreadOut.CommState = polled ? csAnswering : MFC->LastCommState;
    if (!polled) {
        fZeroConfirmed = false;
        Log(Name + " ReadStatus failed");
    } else {
        Log(Name + " Status read OK ");
        ThreadOut.DeviceStatus = status;
        ThreadOut.DeviceStatus.DataTime = MonotonicNow();
        ThreadOut.DeviceStatus.MaxFlowgpm = MFC->MaxFlow_gpm;
        fZeroConfirmed = status.SetpointFromDevice == 0;
        NoteSetpointShown(status.SetpointFromDevice);
        if (ThreadIn.ToTerminate) {
            // Stopped only when the controller shows it holds 0; otherwise "A0" goes out again.
            if (fZeroConfirmed) {
                ThreadOut.IsTerminated = true;
                return;
            }
        } else if (!closing && !isInterruptionRequested()) {
            ApplyWantedSetpoint(ThreadOut.DeviceStatus);
        }
    }
    Log("In loop port:" + MFC->COM()->Port());
    if (ThreadOut.CommState != csAnswering)
        PauseMs(FailedCycleWaitMs);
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
    if (std::abs(wantedCount - status.SetpointFromDevice) <= 1.0 / CountsFullScale) {
        Log(Name + " Setpoint data upto date");
        ThreadOut.SetpointMisses = 0;
    } else {
        MFC->ApplySetpoint_pct(ThreadIn.DeviceStatus);
        fSentCount = wantedCount;
    }
}

void TMFCThread::NoteSetpointShown(double heldCount) {
    if (!fSentCount)
        return;
    // The controller holds whole counts: what it shows is what it took, or it took nothing.
    if (std::abs(heldCount - std::nearbyint(*fSentCount)) < 0.5)
        ThreadOut.SetpointMisses = 0;
    else
        ++ThreadOut.SetpointMisses;
    fSentCount.reset();
}

void TMFCThread::Log(const QString& text) const {
    qCDebug(lcThreadMFC).noquote() << text;
}
