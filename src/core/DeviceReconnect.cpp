// Bringing one device back while the others go on: a new worker on its port, which finds the
// instrument anew, and the engine hands it what was wanted.

#include "base/NumberFormat.h"
#include "base/OperatorMessage.h"
#include "core/Core.h"
#include "devices/alicat/MFCThread.h"
#include "devices/psd4/PSD4Thread.h"

#include <QElapsedTimer>

namespace {
QString Who(const TDeviceInfo& Device) {
    return Device.NameRole + QStringLiteral(" on ") + Device.COMPort + QStringLiteral(": ");
}

// Prefers the MFC worker; with neither thread set this returns nullptr, so callers first check
// Configured.
TExchangeThread* Worker(const TDeviceInfo& Device) {
    if (Device.ThreadMFC)
        return Device.ThreadMFC;
    return Device.ThreadPump;
}

// Reads the confirmation flag the worker last handed to the GUI side; without an MFC thread it
// reads the pump's, so it needs a record with a worker.
bool StopConfirmed(const TDeviceInfo& Device) {
    return Device.ThreadMFC ? Device.ThreadMFC->GUIIn.IsTerminated : Device.ThreadPump->GUIIn.IsTerminated;
}
} // namespace

// Works on a copy of the selected row and passes only its port, so ReconnectDevice looks up the
// live row itself.
void TCore::ButtonReconnectDeviceClick() {
    if (RefusedDuringInstrumentWork())
        return;
    TDeviceInfo device;
    if (!GetSelectedDevice(device))
        return;
    if (!device.Configured()) {
        ShowMessage(QStringLiteral("Reconnect brings back a configured device: ") + device.NameRole +
                    QStringLiteral(" is not configured. Apply its configuration instead."));
        return;
    }
    ReconnectDevice(device.COMPort);
}

// Asks whichever worker the row holds to stop, wakes it, then polls every 50 ms while processing
// events until it confirms, ends or ReconnectStopWait_ms passes. The row is found again by port at
// each check instead of through Row, since events run while waiting. Returns only whether the stop
// was confirmed; a worker that ends after the interruption still gives false.
bool TCore::StopWorkerForReconnect(TDeviceInfo& Row) {
    TExchangeThread* worker = Worker(Row);
    // The engine leaves a worker being stopped alone: no setpoint, no command, no data.
    if (Row.ThreadMFC)
        Row.ThreadMFC->GUIOut.ToTerminate = true;
    else
        Row.ThreadPump->GUIOut.ToTerminate = true;
    worker->WakeForStop();
    const QString port = Row.COMPort;
    const auto row = [this, port]() -> TDeviceInfo& {
        return fDevicesLocal[fDevicesLocal.DeviceIndexByPort(port)];
    };
    QElapsedTimer waited;
    waited.start();
    while (!StopConfirmed(row()) && worker->isRunning() && waited.elapsed() < ReconnectStopWait_ms)
        WaitProcessingEvents(50);
    const bool confirmed = StopConfirmed(row());
    // An unconfirmed worker is interrupted and given up to ReconnectEndWait_ms more to finish.
    if (!confirmed) {
        fView.MM(Who(row()) + QStringLiteral("the worker did not confirm its stop; it was told to give up"));
        worker->requestInterruption();
        waited.restart();
        while (!worker->isFinished() && waited.elapsed() < ReconnectEndWait_ms)
            WaitProcessingEvents(50);
    }
    return confirmed;
}

// FlowStartTime is not touched by a reconnect, so a segment program resumes at its elapsed time,
// formatted with at least one decimal: 7 minutes gives "7.0 min".
QString TCore::RestoredText(const TDeviceInfo& Row) const {
    switch (Row.ControlMode) {
    case dcmDirect:
        return QStringLiteral("direct setpoint ") + FloatToStr(Row.Setpoint_pct) +
               QStringLiteral(" % handed to the new worker");
    case dcmSegment:
        return QStringLiteral("segment program goes on at ") +
               FormatFloat(QStringLiteral("0.0#"), Row.Elapsed_min()) + QStringLiteral(" min");
    case dcmIdle:
        break;
    }
    return QStringLiteral("the device stays idle");
}

// Returns false for an unknown port or an unconfigured device, otherwise true even when the new
// worker cannot reach the instrument.
bool TCore::ReconnectDevice(const QString& Port) {
    int index = fDevicesLocal.DeviceIndexByPort(Port);
    if (index < 0 || !fDevicesLocal[index].Configured())
        return false;
    BeginExclusiveInstrumentAccess(false);
    fView.MM(Who(fDevicesLocal[index]) + QStringLiteral("reconnecting: stopping its worker"));
    // The old worker stays in the row until the new one takes its place, so that the device
    // keeps its column in the data table meanwhile.
    TExchangeThread* old = Worker(fDevicesLocal[index]);
    const bool confirmed = StopWorkerForReconnect(fDevicesLocal[index]);
    disconnect(old, nullptr, this, nullptr);

    // The fresh copy keeps the row's settings but has its thread pointers cleared, because
    // StartThread refuses a record that still holds a thread.
    TDeviceInfo fresh = fDevicesLocal[fDevicesLocal.DeviceIndexByPort(Port)];
    fresh.ThreadMFC = nullptr;
    fresh.ThreadPump = nullptr;
    fView.MM(Who(fresh) + QStringLiteral("opening the port anew and initialising the instrument"));
    // The pump's blocking start runs through fWork, and Reconnect true gives a silent pump a
    // worker anyway.
    fresh.StartThread(
        {[this](const TInstrumentWork::TBlocking& Blocking) { fWork.Run(Blocking); }, PumpWaitWatch(0)},
        true);

    // Index found again: the list may have changed while the start was waiting.
    index = fDevicesLocal.DeviceIndexByPort(Port);
    TDeviceInfo& row = fDevicesLocal[index];
    row.ThreadMFC = fresh.ThreadMFC;
    row.ThreadPump = fresh.ThreadPump;
    // The watch state of the old worker is dropped, so neither a setpoint refusal nor an open flow
    // report carries over.
    row.Watch = TDeviceWatch();
    // The old worker is freed only after the new one has taken its place in the row.
    FreeThread(old, confirmed || old->isFinished());
    WatchCommState(row);
    if (row.ThreadPump) {
        const TPSD4ThreadData& pump = row.ThreadPump->GUIIn;
        if (pump.CommState != csNoReply)
            fView.MM(Who(row) + QStringLiteral("the pump answered and was initialised: ") + pump.PumpState);
        // A pump that does not answer, or is still in an error, is reported as any fault is.
        CheckCommState(Port);
    } else {
        fView.MM(Who(row) + (row.DevType == dtMFCDemo
                                 ? QStringLiteral("new worker started")
                                 : QStringLiteral("new worker started; it initialises the controller")));
    }
    fView.MM(Who(row) + RestoredText(row));
    fView.DeviceListSetCell(row.COMPort, dlcState, DeviceStateText(row));
    EndExclusiveInstrumentAccess();
    return true;
}
