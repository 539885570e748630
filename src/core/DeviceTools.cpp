/*
 * Runs the one-off instrument tools: initialising an MFC, priming a pump and moving its syringe
 * for a change, each only on a device without a worker and each run through fWork under exclusive
 * access. A pump tool may hand back the driver of a pump still at work; WatchPumpWork then keeps
 * that driver in a single TPumpWorkWatch, which reports the work's end to the log through lines
 * posted on fWork. EndPumpWorkWatch cancels the watch and flushes its last line, and
 * PumpWorkWatched tells whether a watch still runs.
 */
#include "devices/discovery/DeviceTools.h"

#include "base/NumberFormat.h"
#include "base/OperatorMessage.h"
#include "core/Core.h"

#include <QCoreApplication>
#include <QThread>

namespace {
// The refusal of a pump tool says what to do instead.
const QString kConfiguredPumpRefusal = QStringLiteral(
    "Cannot perform on already configured and running pump\n\n"
    "A pump that stopped on an error (an overload, say) is brought back with \"Reconnect selected "
    "device\": it is initialised again and its run goes on. The tools work only on a pump that is not "
    "configured: \"Devices\" > \"Reset Devices\" releases every device.");
} // namespace

void TCore::ButtonDeviceInitializeClick() {
    if (RefusedDuringInstrumentWork())
        return;
    TDeviceInfo device;
    if (!GetSelectedDevice(device))
        return;
    // The tool opens the port itself, which a running worker already holds.
    if (device.Configured()) {
        ShowMessage(QStringLiteral(
            "Device thread is running, cannot proceed. Initialize can only be performed before "
            "Configuration is first applied"));
        return;
    }
    BeginExclusiveInstrumentAccess(false);
    switch (device.DevType) {
    case dtMFCA:
    case dtMFCB:
        ShowMessage(QStringLiteral("Clicking OK will start initialization of MFC device."));
        fWork.Run([this, port = device.COMPort] {
            // Mismatches are in the MFC log.
            InitializeMFCOnPort(port, [this](int Step, int StepCount) {
                // The callback runs with the blocking work, so the progress bar is updated through
                // a posted call; returning GoOn lets a closing window end the initialisation
                // between steps.
                fWork.Post([this, Step, StepCount] { fView.InitializeProgress(Step, StepCount); });
                return fWork.GoOn();
            });
        });
        // No success message once the window is closing.
        if (fWork.GoOn())
            ShowMessage(QStringLiteral("Initialization done."));
        break;
    case dtPump:
        ShowMessage(QStringLiteral("There is no Initialize procedure for Pump device"));
        break;
    case dtMFCDemo:
        ShowMessage(QStringLiteral("There is no Initialize procedure for demo device"));
        break;
    }
    EndExclusiveInstrumentAccess();
}

// Fills device with the selection and shows the reason when it is not an unconfigured pump; true
// only for such a pump.
bool TCore::SelectedIdlePump(TDeviceInfo& device) {
    if (RefusedDuringInstrumentWork() || !GetSelectedDevice(device))
        return false;
    if (device.DevType != dtPump) {
        ShowMessage(QStringLiteral("No pump selected"));
        return false;
    }
    if (device.Configured()) {
        ShowMessage(kConfiguredPumpRefusal);
        return false;
    }
    return true;
}

void TCore::ButtonPrimePumpClick(int Loops) {
    TDeviceInfo device;
    if (!SelectedIdlePump(device))
        return;
    ShowMessage(
        QStringLiteral("For safety, this will disable the form and stop any new changes on devices until "
                       "completed. Software will be unresponsive until pump stops."));
    BeginExclusiveInstrumentAccess(false);
    // The loop count is kept to 1 to 10: 0 gives 1, 25 gives 10.
    const int loops = qBound(1, Loops, 10);
    bool done = false;
    TPumpHandOver sent;
    // The lambda captures done and sent by reference, so both are read after Run returns. A driver
    // handed back in sent gets its port moved to this thread, because the helper thread that
    // opened it ends with the work.
    fWork.Run([&, port = device.COMPort, home = QThread::currentThread()] {
        done = PrimePumpOnPort(port, loops, ToolWaitWatch(loops), &sent);
        if (sent)
            sent->MovePortToThread(home);
    });
    if (done)
        ShowMessage(QStringLiteral("One priming loop done, software is now reponsive again."));
    EndExclusiveInstrumentAccess();
    // The pump is watched only when a driver was handed back and the window is not closing; the
    // watch bound grows with the loop count.
    if (sent && fWork.GoOn())
        WatchPumpWork(device,
                      QStringLiteral("priming (%1 loop%2)")
                          .arg(loops)
                          .arg(loops == 1 ? QString() : QStringLiteral("s")),
                      PrimingBound_s(loops), std::move(sent));
}

void TCore::ButtonChangeSyringeClick() {
    TDeviceInfo device;
    if (!SelectedIdlePump(device))
        return;
    ShowMessage(
        QStringLiteral("For safety, this will disable the form and stop any new changes on devices until "
                       "completed."));
    BeginExclusiveInstrumentAccess(false);
    bool done = false;
    TPumpHandOver sent;
    // As for priming, a driver still at work comes back in sent with its port moved to this
    // thread.
    fWork.Run([&, port = device.COMPort, home = QThread::currentThread()] {
        done = ChangeSyringeOnPort(port, ToolWaitWatch(0), &sent);
        if (sent)
            sent->MovePortToThread(home);
    });
    if (done)
        ShowMessage(QStringLiteral("Change the syringe and click OK only after done."));
    EndExclusiveInstrumentAccess();
    if (sent && fWork.GoOn())
        WatchPumpWork(device, QStringLiteral("syringe move"), SyringeMoveBound_s(), std::move(sent));
}

// Only one pump work is watched at a time: any earlier watch is ended first. The ended callback
// builds one log line per end kind and posts it through fWork, e.g. "Pump on COM5: syringe move:
// still busy after 40 s, no longer watched".
void TCore::WatchPumpWork(const TDeviceInfo& Pump, const QString& Work, double Bound_s,
                          std::unique_ptr<TPSD4> Driver) {
    EndPumpWorkWatch();
    const QString who = Pump.NameRole + QStringLiteral(" on ") + Pump.COMPort + QStringLiteral(": ");
    auto ended = [this, who, Work, Bound_s](TPumpWorkEnd End, const QString& PumpState) {
        QString text;
        switch (End) {
        case pweFinished:
            text = Work + QStringLiteral(" finished");
            break;
        case pweError:
            text = Work + QStringLiteral(" ended in an error: ") + PumpState;
            break;
        case pweStillBusy:
            text = Work + QStringLiteral(": still busy after ") + FloatToStr(Bound_s) +
                   QStringLiteral(" s, no longer watched");
            break;
        case pweNoReply:
            text = Work + QStringLiteral(": the pump does not answer, its end is not known");
            break;
        case pweCancelled:
            text = Work + QStringLiteral(": no longer watched, the pump's port is needed");
            break;
        }
        fWork.Post([this, line = who + text] { fView.MM(line); });
    };
    fPumpWatch = std::make_unique<TPumpWorkWatch>(Pump.COMPort, std::move(Driver), Bound_s, std::move(ended));
}

void TCore::EndPumpWorkWatch() {
    if (!fPumpWatch)
        return;
    // Destroying the watch cancels one that still runs, which may post its ended line.
    fPumpWatch.reset(); // cancels a watch that still runs
    // Its last line comes before whatever needs the port says anything.
    QCoreApplication::sendPostedEvents(&fWork, QEvent::MetaCall);
}

// False with no watch, and also while a watch exists whose work is no longer watched.
bool TCore::PumpWorkWatched() const {
    return fPumpWatch && fPumpWatch->Watching();
}
