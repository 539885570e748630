#include "devices/psd4/PSD4Thread.h"

#include "base/LogCategories.h"
#include "devices/psd4/PSD4.h"

#include <QElapsedTimer>
#include <algorithm>
#include <mutex>

namespace {

const QString StopCommand = QStringLiteral("TR");
constexpr unsigned long IdleWaitMs = 250;
// A pump whose command does not change is asked for its status this often.
constexpr qint64 IdlePollMs = 3000;
// After an exchange the pump did not answer (or the port is gone), the next waits this long.
constexpr int PumpFailedCycleWaitMs = 1000;

} // namespace

void InitializePSD4ThreadModule() {
    static std::once_flag once;
    std::call_once(once, [] { LogInitialization(lcThreadPump()); });
}

TPSD4Thread::TPSD4Thread(QObject* parent) : TExchangeThread(parent) {
    InitializePSD4ThreadModule();
}

TPSD4Thread::~TPSD4Thread() {
    Log("Destroy thread: " + Name);
    WaitForBody();
    delete Pump;
}

void TPSD4Thread::CopyRecords() {
    GUIIn = ThreadOut;
    ThreadIn = GUIOut;
}

void TPSD4Thread::Execute() {
    if (!Pump)
        Pump = new TPSD4; // behaves as a pump that never answered
    fClock.start();
    while (!ThreadOut.IsTerminated) {
        if (!Synchronize())
            return;
        bool exchanged = true;
        if (ThreadIn.ToTerminate) {
            // Stop judges by the last state it saw; only a pump that answered it has stopped.
            const bool stopped = Pump->Stop() && (Pump->LastCommState == csAnswering);
            NoteLine();
            // A pump that answers idle in an error state (an overload, say) is at rest: the
            // goal of the stop is reached, though the error stays for the operator to clear.
            const bool atRest = !stopped && !Pump->Busy() && Pump->LastCommState == csDeviceError;
            if (atRest)
                Log("Pump at rest in an error state: " + Pump->StatusAsString());
            if (stopped || atRest) {
                ThreadOut.IsTerminated = true;
                ThreadOut.Command = StopCommand;
                ThreadOut.Setpoint = 0;
                ThreadOut.Achieved_µlpm = 0;
                ThreadOut.DataTime = MonotonicNow();
                continue;
            }
            // No new command while a stop is pending: it would set the pump going again.
            ThreadOut.aMessage = QStringLiteral("Failed to terminate");
        } else if (!fApplied || ThreadIn.Command != *fApplied) {
            ApplyWantedCommand();
        } else if (fClock.elapsed() - fLastPollMs >= IdlePollMs) {
            // A pump left alone may have gone silent or stopped on an error: ask it.
            TSerialResponse response;
            Pump->SendCommand(QStringLiteral("Q"), response, true);
            fLastPollMs = fClock.elapsed();
            NoteLine();
        } else {
            msleep(IdleWaitMs);
            exchanged = false;
        }
        // A driver that never connected sends nothing and fails at once, and a pump that does
        // not answer, refuses or reports an error is not asked again at once: do not spin.
        if (exchanged && (Pump->State() == ps_Undefined || ThreadOut.CommState != csAnswering))
            PauseMs(PumpFailedCycleWaitMs);
        ThreadOut.DataTime = MonotonicNow();
    }
    Synchronize(); // lets the user-interface side see IsTerminated
}

void TPSD4Thread::ApplyWantedCommand() {
    // The running command is always terminated first, so a new one starts from rest.
    const QString old = fApplied.value_or(Pump->LastCommand);
    if (!Send(StopCommand)) {
        Log("Command not taken by the pump, trying again: " + StopCommand);
        return;
    }
    Log("New command applied");
    Log("Old: " + old);
    Log("New: " + StopCommand);
    fApplied = StopCommand;
    ThreadOut.Setpoint = 0;
    ThreadOut.Achieved_µlpm = 0;
    if (ThreadIn.Command == StopCommand || isInterruptionRequested())
        return;
    if (!Send(ThreadIn.Command)) {
        Log("Command not taken by the pump, trying again: " + ThreadIn.Command);
        return;
    }
    Log("New command applied");
    Log("Old: " + old);
    Log("New: " + ThreadIn.Command);
    fApplied = ThreadIn.Command;
    ThreadOut.Setpoint = ThreadIn.Setpoint;
    ThreadOut.Achieved_µlpm = ThreadIn.Achieved_µlpm;
}

bool TPSD4Thread::Send(const QString& command) {
    TSerialResponse response;
    const bool answered = Pump->SendCommand(command, response, true);
    NoteLine();
    fLastPollMs = fClock.elapsed();
    return answered && Pump->LastCommandAccepted();
}

void TPSD4Thread::NoteLine() {
    ThreadOut.CommState = Pump->State() == ps_Undefined ? csNoReply : Pump->LastCommState;
    ThreadOut.PumpState = Pump->StatusAsString();
}

void TPSD4Thread::Log(const QString& text) const {
    qCDebug(lcThreadPump).noquote() << text;
}
