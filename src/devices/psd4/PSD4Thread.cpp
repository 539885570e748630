#include "devices/psd4/PSD4Thread.h"

#include "base/LogCategories.h"
#include "devices/psd4/PSD4.h"

#include <mutex>

namespace {

const QString StopCommand = QStringLiteral("TR");
constexpr unsigned long IdleWaitMs = 250;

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
    while (!ThreadOut.IsTerminated) {
        if (!Synchronize())
            return;
        bool waited = false;
        if (ThreadIn.ToTerminate) {
            if (Pump->Stop()) {
                ThreadOut.IsTerminated = true;
                ThreadOut.Command = StopCommand;
                ThreadOut.DataTime = Now();
                continue;
            }
            // No new command while a stop is pending: it would set the pump going again.
            ThreadOut.aMessage = QStringLiteral("Failed to terminate");
        } else if (ThreadIn.Command != Pump->LastCommand) {
            ApplyWantedCommand();
        } else {
            msleep(IdleWaitMs);
            waited = true;
        }
        // A driver that never connected sends nothing and fails at once: do not spin.
        if (!waited && Pump->State() == ps_Undefined && !isInterruptionRequested())
            msleep(IdleWaitMs);
        ThreadOut.DataTime = Now();
    }
    Synchronize(); // lets the user-interface side see IsTerminated
}

void TPSD4Thread::ApplyWantedCommand() {
    // The running command is always terminated first, so a new one starts from rest.
    const QString old = Pump->LastCommand;
    if (Send(StopCommand)) {
        Log("New command applied");
        Log("Old: " + old);
        Log("New: " + StopCommand);
        ThreadOut.Setpoint = 0;
    }
    if (ThreadIn.Command == StopCommand || isInterruptionRequested())
        return;
    if (Send(ThreadIn.Command)) {
        Log("New command applied");
        Log("Old: " + old);
        Log("New: " + ThreadIn.Command);
        ThreadOut.Setpoint = ThreadIn.Setpoint;
    }
}

bool TPSD4Thread::Send(const QString& command) {
    TSerialResponse response;
    return Pump->SendCommand(command, response, true);
}

void TPSD4Thread::Log(const QString& text) const {
    qCDebug(lcThreadPump).noquote() << text;
}
