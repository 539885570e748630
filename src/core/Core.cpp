/*
 * Runs the core's life cycle on the user-interface thread: the constructor points the CSV,
 * data-file and event logs at the Logs folder, loads the simulated devices and wires the engine
 * and LED timers; FormCreate reports the folders and starts the engine; FormClose and the
 * destructor save and stop every worker thread. ApplyConfiguration either starts a device's worker
 * and LED or reconnects a faulty device, and stores the record. Long instrument work is bracketed
 * by BeginExclusiveInstrumentAccess and EndExclusiveInstrumentAccess. The wait watches run on the
 * working thread, post their countdown through fWork and stop once fWork is cancelled.
 */
#include "core/Core.h"

#include "base/LogCategories.h"
#include "base/OperatorMessage.h"
#include "devices/ExchangeThread.h"
#include "devices/alicat/MFCThread.h"
#include "devices/psd4/PSD4Thread.h"
#include "gas/GasTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cmath>

// The three logs read fFolders.Logs() in their initialisers, which relies on fFolders being
// declared before them in the class; moving those fields above fFolders would hand them an unbuilt
// folder object.
TCore::TCore(TCoreView& View, const QString& BaseFolder, QObject* Parent)
    : QObject(Parent), fView(View), fFolders(BaseFolder), fDataCsv(fFolders.Logs()),
      fDataLogFiles(fFolders.Logs()), fEventLog(fFolders.Logs()) {
    InitializeGasModule();
    LogInitialization(lcDeviceInfo());
    for (const TDeviceInfo& device : DemoDevices())
        fDevicesLocal.Append(device);
    fTimerEngine.setInterval(EngineInterval_ms);
    connect(&fTimerEngine, &QTimer::timeout, this, &TCore::TimerEngineTimer);
    fGeneralLedOff.setSingleShot(true);
    // Single-shot, so each start of this timer turns the general LED off exactly once.
    connect(&fGeneralLedOff, &QTimer::timeout, this, [this] { fView.SetGeneralLed(false); });
}

namespace {
// Threads that run and have not confirmed their stop; a thread that never started counts not.
int UnconfirmedRunningThreads(const TDevicesLocal& devices) {
    // Example: one row whose MFC thread runs without having confirmed and whose pump thread never
    // started counts 1.
    int count = 0;
    for (const TDeviceInfo& row : devices) {
        if (row.ThreadMFC && row.ThreadMFC->isRunning() && !row.ThreadMFC->GUIIn.IsTerminated)
            ++count;
        if (row.ThreadPump && row.ThreadPump->isRunning() && !row.ThreadPump->GUIIn.IsTerminated)
            ++count;
    }
    return count;
}
} // namespace

TCore::~TCore() {
    // Both timers stop first because the waits below run the event loop, which would otherwise
    // fire engine ticks during teardown.
    fTimerEngine.stop();
    fGeneralLedOff.stop();
    fPumpWatch.reset(); // its last word would reach a view that may be going away
    // Normally FormClose has stopped every thread. Whatever is left is stopped here, bounded
    // and without the view (which may be going away), so that the program never ends with a
    // running thread.
    fDevicesLocal.MarkThreadsToStop();
    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms, for at most 5 s in all.
    while (UnconfirmedRunningThreads(fDevicesLocal) > 0 && waited.elapsed() < 5000)
        WaitProcessingEvents(20);
    for (int i = fDevicesLocal.Count() - 1; i >= 0; --i) {
        TDeviceInfo& row = fDevicesLocal[i];
        if (TMFCThread* thread = row.ThreadMFC) {
            // The row's reference is cleared before FreeThread, which expects it already gone;
            // whether the thread confirmed its stop decides between freeing it at once and freeing
            // it after it ends.
            row.ThreadMFC = nullptr;
            FreeThread(thread, thread->GUIIn.IsTerminated);
        }
        if (TPSD4Thread* thread = row.ThreadPump) {
            row.ThreadPump = nullptr;
            FreeThread(thread, thread->GUIIn.IsTerminated);
        }
        row.Led = nullptr; // the view owns and frees its LEDs
    }
    // Threads told to give up get up to 15 s more to end before the warning.
    WaitForPendingThreads(15000);
    if (PendingThreadCount() > 0)
        qCWarning(lcDeviceInfo) << "Worker threads still running at program end:" << PendingThreadCount();
}

void TCore::FormCreate() {
    FillDeviceList();
    // The folders exist before the messages naming them are logged.
    fFolders.Create();
    if (fFolders.InUserDataFolder())
        fView.MM(QStringLiteral("The program's folder is not writable or is shared by all users (") +
                 QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) +
                 QStringLiteral("): the working folders are in the user's data folder."));
    fView.MM(QStringLiteral("Data logs are written to: ") + QDir::toNativeSeparators(fFolders.Logs()));
    fView.MM(QStringLiteral("Segment programs are kept in: ") +
             QDir::toNativeSeparators(fFolders.SegmentPrograms()));
    if (fFeed) {
        // The feed hears of the start and the first device status before the engine's first tick.
        fFeed->FeedStarted();
        FeedDevicesStep();
    }
    fTimerEngine.start();
}

bool TCore::ConfirmStoppingRunningDevices(const QString& Action, const QString& Question) {
    int running = 0;
    for (const TDeviceInfo& device : fDevicesLocal)
        if (device.Running())
            ++running;
    // Returns true without asking when nothing runs. With 2 running, the question reads "2 devices
    // are running (a segment program or a direct setpoint): closing the window stops them."
    // followed by a blank line and "Close anyway?".
    if (running == 0)
        return true;
    const QString devices = running == 1 ? QStringLiteral("1 device is running")
                                         : QStringLiteral("%1 devices are running").arg(running);
    return AskOperator(devices + QStringLiteral(" (a segment program or a direct setpoint): ") + Action +
                       (running == 1 ? QStringLiteral(" it.") : QStringLiteral(" them.")) +
                       QStringLiteral("\n\n") + Question);
}

bool TCore::FormCloseQuery() {
    return ConfirmStoppingRunningDevices(QStringLiteral("closing the window stops"),
                                         QStringLiteral("Close anyway?"));
}

void TCore::FormClose() {
    EndPumpWorkWatch();
    // The forced save always names a file, and the graph's PNG takes that file's base name.
    SaveGraphBeside(FlowDataSave(true, QStringLiteral("OnClose")));
    TerminateThreads(20);
    if (fFeed) {
        // Comes after TerminateThreads, so the feed's last status shows every device unconfigured.
        FeedDevicesStep(); // every device unconfigured now
        fFeed->FeedStopped();
    }
}

// Unlike FormClose, no graph picture is saved.
void TCore::Resetsoftware1Click() {
    if (RefusedDuringInstrumentWork())
        return;
    if (!ConfirmStoppingRunningDevices(QStringLiteral("\"Reset Devices\" stops"),
                                       QStringLiteral("Reset anyway?")))
        return;
    FlowDataSave(true, QStringLiteral("ResetDevicesClick"));
    TerminateThreads(20);
}

bool TCore::ApplyConfiguration(TDeviceInfo& Device) {
    if (RefusedDuringInstrumentWork())
        return false;
    // Checked before a thread starts, so that no thread is left without a row to own it.
    if (fDevicesLocal.DeviceIndexByPort(Device.COMPort) < 0) {
        ShowMessage(QStringLiteral("Saving device configuration failed"));
        return false;
    }
    // A device at fault is brought back, keeping what it was doing, rather than stopped.
    if (Device.Configured() && (DeviceCommState(Device) != csAnswering || Device.Watch.SetpointNotTaken)) {
        if (Device.Led)
            fView.SetLedOffColor(Device.Led, Device.Color);
        if (!fDevicesLocal.UpdateDevice(Device)) {
            ShowMessage(QStringLiteral("Saving device configuration failed"));
            return false;
        }
        fView.DeviceDetailsUI(Device);
        return ReconnectDevice(Device.COMPort);
    }
    // A pump's start waits for the pump (up to 15 s) off this thread; the running devices go on.
    const bool blocking = Device.DevType == dtPump && !Device.Configured();
    if (blocking)
        BeginExclusiveInstrumentAccess(false);
    // The thread gets a runner that sends its blocking work through fWork, and a countdown watch
    // that shows no priming loops.
    const bool started = Device.StartThread(
        {[this](const TInstrumentWork::TBlocking& Blocking) { fWork.Run(Blocking); }, PumpWaitWatch(0)});
    if (blocking)
        EndExclusiveInstrumentAccess();
    if (started) {
        Device.Watch = TDeviceWatch(); // nothing found yet about the new worker's instrument
        Device.Led = fView.AddLedForThread();
        WatchCommState(Device);
    } else if (!Device.Configured() && Device.DevType == dtPump) {
        ShowMessage(QStringLiteral("The pump on ") + Device.COMPort +
                    QStringLiteral(" does not answer: configuration not applied"));
        return false;
    }
    if (Device.Led)
        fView.SetLedOffColor(Device.Led, Device.Color);
    Device.ControlMode = dcmIdle;
    if (!fDevicesLocal.UpdateDevice(Device)) {
        ShowMessage(QStringLiteral("Saving device configuration failed"));
        return false;
    }
    fView.DeviceDetailsUI(Device);
    return true;
}

void TCore::WatchCommState(const TDeviceInfo& Device) {
    // Starts from csAnswering, so the first change a worker reports is logged.
    fCommStates.insert(Device.COMPort, csAnswering);
    QObject* thread = Device.ThreadMFC ? static_cast<QObject*>(Device.ThreadMFC) : Device.ThreadPump;
    const QString port = Device.COMPort;
    // At the hand-over itself, so that a fault reaches the log without waiting for a tick.
    connect(static_cast<TExchangeThread*>(thread), &TExchangeThread::Exchanged, this,
            [this, port] { CheckCommState(port); });
}

bool TCore::GetSelectedDevice(TDeviceInfo& Device) {
    const QString port = fView.FocusedPort();
    if (port.isEmpty()) {
        fView.MM(QStringLiteral("Cannot proceed: No valid device selected."));
        return false;
    }
    return fDevicesLocal.GetDeviceByPort(port, Device);
}

void TCore::FillDeviceList() {
    fView.DeviceListClear();
    for (const TDeviceInfo& device : fDevicesLocal) {
        fView.DeviceListAddRow(device.COMPort, {DeviceStateText(device), ProductName(device.DevType),
                                                TypeName(device.DevType), device.NameRole});
    }
}

void TCore::WaitProcessingEvents(int Milliseconds) {
    // A nested event loop: timers, worker signals and engine ticks run during the wait, which is
    // why a tick that opens inside another tick does nothing.
    QEventLoop loop;
    QTimer::singleShot(Milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void TCore::BeginExclusiveInstrumentAccess(bool PauseEngine) {
    // Ends any pump watch first, since the coming work may need that pump's port.
    EndPumpWorkWatch(); // whatever comes may need the pump's port
    fWork.Begin();
    fView.SetWindowEnabled(false);
    // Remembered so that EndExclusiveInstrumentAccess restarts the engine only if it was running
    // before.
    fEngineWasActive = fTimerEngine.isActive();
    if (PauseEngine)
        fTimerEngine.stop();
}

void TCore::EndExclusiveInstrumentAccess() {
    if (fEngineWasActive && !fTimerEngine.isActive())
        fTimerEngine.start();
    fView.ProgressEnded();
    fView.SetWindowEnabled(true);
    fWork.End();
}

TToolWaitWatch TCore::ToolWaitWatch(int PrimingLoops) {
    // Two independent watches, each with its own last-shown second: before the command goes out
    // the countdown shows 0 priming loops, afterwards PrimingLoops.
    return [before = PumpWaitWatch(0), after = PumpWaitWatch(PrimingLoops)](bool CommandSent,
                                                                            double SecondsLeft) mutable {
        return CommandSent ? after(SecondsLeft) : before(SecondsLeft);
    };
}

bool TCore::RefusedDuringInstrumentWork() {
    if (!fWork.Busy())
        return false;
    fView.MM(QStringLiteral("Busy talking to an instrument: try again when it is done"));
    return true;
}

TPumpWaitWatch TCore::PumpWaitWatch(int PrimingLoops) {
    return [this, PrimingLoops, shown = -1](double SecondsLeft) mutable {
        // Rounds up, so 14.2 s left shows 15. A post happens only when that whole number changes,
        // limiting the hand-overs to the user-interface thread to about one per second.
        const int seconds = int(std::ceil(SecondsLeft));
        if (seconds != shown) {
            shown = seconds;
            fWork.Post([this, seconds, PrimingLoops] { fView.PumpWaitProgress(seconds, PrimingLoops); });
        }
        // False once the work was cancelled, which ends the caller's wait.
        return fWork.GoOn();
    };
}

QString NextSegmentType(const QString& Caption) {
    return Caption == QLatin1String("Step") ? QStringLiteral("Ramp") : QStringLiteral("Step");
}
