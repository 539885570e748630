#include "base/NumberFormat.h"
#include "base/OperatorMessage.h"
#include "core/Core.h"
#include "devices/alicat/MFCThread.h"
#include "devices/psd4/PSD4Thread.h"

void TCore::ButtonSegmentProgramStartClick() {
    FlowDataSave(true, QStringLiteral("StartSegmentsClick"));
    for (const QString& port : fView.SelectedPorts()) {
        TDeviceInfo device;
        if (!fDevicesLocal.GetDeviceByPort(port, device) || !device.Configured())
            continue;
        fView.MM(QStringLiteral("Start segment program for ") + device.NameRole);
        device.ControlMode = dcmSegment;
        device.FlowStartTime = MonotonicNow();
        FlowSerie(device, 0, 0, true);
        if (!fDevicesLocal.UpdateDevice(device))
            fView.MM(QStringLiteral("Starting segment program failed for: ") + device.NameRole);
        fView.DeviceDetailsUI(device);
    }
}

void TCore::ButtonSegmentProgramStopClick() {
    // The picture shows the run as it ends, beside its data log.
    SaveGraphBeside(FlowDataSave(true, QStringLiteral("StopSegmentsClick")));
    for (const QString& port : fView.SelectedPorts()) {
        TDeviceInfo device;
        if (!fDevicesLocal.GetDeviceByPort(port, device) || !device.Configured())
            continue;
        fView.MM(QStringLiteral("Stop device ") + device.NameRole);
        device.ControlMode = dcmIdle;
        device.Setpoint_pct = 0;
        // In dcmIdle the engine sends nothing, so these stay in force until the next run.
        if (device.ThreadMFC) {
            device.ThreadMFC->GUIOut.DeviceStatus.Setpoint_pct = 0;
            device.ThreadMFC->GUIOut.SetpointGiven = true;
        }
        if (device.ThreadPump) {
            device.ThreadPump->GUIOut.Command = QStringLiteral("TR");
            device.ThreadPump->GUIOut.Setpoint = 0;
            device.ThreadPump->GUIOut.Achieved_µlpm = 0;
        }
        if (!fDevicesLocal.UpdateDevice(device))
            fView.MM(QStringLiteral("Stopping device failed for: ") + device.NameRole);
        fView.DeviceDetailsUI(device);
    }
}

void TCore::ButtonApplyFlowClick() {
    QString lastName;
    double lastSetpoint = 0;
    for (const QString& port : fView.SelectedPorts()) {
        TDeviceInfo device;
        if (!fDevicesLocal.GetDeviceByPort(port, device))
            continue;
        if (!device.Configured()) {
            ShowMessage(QStringLiteral("Cannot apply to unconfigured device: ") + device.NameRole);
        } else {
            // Each device applies the setpoint last entered while it had the focus.
            device.Setpoint_pct = device.Setpoint_gui;
            fView.MM(QStringLiteral("Set device:") + device.NameRole + QStringLiteral(" to flow:") +
                     FloatToStr(device.Setpoint_pct) + QStringLiteral(" %"));
            if (device.ControlMode != dcmDirect) {
                device.ControlMode = dcmDirect;
                device.FlowStartTime =
                    MonotonicNow(); // a device already under direct control keeps its graph
                // A new time origin starts a new line, as Start does: the old run's points
                // would otherwise be joined to the new ones across the graph.
                FlowSerie(device, 0, 0, true);
            }
            if (fDevicesLocal.UpdateDevice(device))
                fView.DeviceListSetCell(device.COMPort, dlcState, DeviceStateText(device));
            else
                fView.MM(QStringLiteral("Changing setpoint for device failed: ") + device.NameRole);
        }
        lastName = device.NameRole;
        lastSetpoint = device.Setpoint_pct;
    }
    fView.MM(QStringLiteral("Device:") + lastName + QStringLiteral(" flow(gui):") + FloatToStr(lastSetpoint) +
             QStringLiteral(" %"));
}
