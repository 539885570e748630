#include "devices/discovery/DeviceTools.h"

#include "base/OperatorMessage.h"
#include "core/Core.h"

void TCore::ButtonDeviceInitializeClick() {
    if (RefusedDuringInstrumentWork())
        return;
    TDeviceInfo device;
    if (!GetSelectedDevice(device))
        return;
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
                fWork.Post([this, Step, StepCount] { fView.InitializeProgress(Step, StepCount); });
                return fWork.GoOn();
            });
        });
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

bool TCore::SelectedIdlePump(TDeviceInfo& device) {
    if (RefusedDuringInstrumentWork() || !GetSelectedDevice(device))
        return false;
    if (device.DevType != dtPump) {
        ShowMessage(QStringLiteral("No pump selected"));
        return false;
    }
    if (device.Configured()) {
        ShowMessage(QStringLiteral("Cannot perform on already configured and running pump"));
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
    const int loops = qBound(1, Loops, 10);
    bool done = false;
    fWork.Run([&, port = device.COMPort] { done = PrimePumpOnPort(port, loops, ToolWaitWatch(loops)); });
    if (done)
        ShowMessage(QStringLiteral("One priming loop done, software is now reponsive again."));
    EndExclusiveInstrumentAccess();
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
    fWork.Run([&, port = device.COMPort] { done = ChangeSyringeOnPort(port, ToolWaitWatch(0)); });
    if (done)
        ShowMessage(QStringLiteral("Change the syringe and click OK only after done."));
    EndExclusiveInstrumentAccess();
}
