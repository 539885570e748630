/*
 * Keeps the device rows in a list and finds them by port name. GetDeviceByPort and UpdateDevice
 * both find their row through DeviceIndexByPort, so they match ports the same way. The shutdown
 * helpers work as a pair: MarkThreadsToStop sets each worker's ToTerminate flag and wakes it, and
 * ActiveThreadCount counts the workers whose GUIIn has not yet reported IsTerminated, so a caller
 * can wait for it to reach 0. DemoDevices builds two simulated controller rows in direct mode at a
 * setpoint of 0, each with its own segment program.
 */
#include "core/DevicesLocal.h"

#include "devices/alicat/MFCThread.h"
#include "devices/psd4/PSD4Thread.h"
#include "serial/PortNames.h"

bool TDevicesLocal::GetDeviceByPort(const QString& Port, TDeviceInfo& Device) const {
    const int index = DeviceIndexByPort(Port);
    if (index < 0)
        return false;
    Device = fRows[index];
    return true;
}

int TDevicesLocal::DeviceIndexByPort(const QString& Port) const {
    // FindPort gets the row count and a reader for each row's port, so every lookup here uses the
    // same matching rule.
    return FindPort(
        int(fRows.size()), [this](int i) { return fRows[i].COMPort; }, Port);
}

bool TDevicesLocal::UpdateDevice(const TDeviceInfo& Device) {
    const TDeviceInfo copy = Device; // Device may be a reference into this table
    const int index = DeviceIndexByPort(copy.COMPort);
    if (index < 0)
        return false;
    // The name is read before the assignment below replaces the row, because after that only the
    // caller's spelling of the port would remain.
    const QString key = fRows[index].COMPort;
    fRows[index] = copy;
    // Written back under another name of the port, the row keeps the name it was listed under.
    fRows[index].COMPort = key;
    return true;
}

void TDevicesLocal::MarkThreadsToStop() {
    for (TDeviceInfo& row : fRows) {
        if (row.ThreadMFC) {
            // The flag is set before WakeForStop, so a worker that is woken already finds it set.
            row.ThreadMFC->GUIOut.ToTerminate = true;
            row.ThreadMFC->WakeForStop();
        }
        if (row.ThreadPump) {
            row.ThreadPump->GUIOut.ToTerminate = true;
            row.ThreadPump->WakeForStop();
        }
    }
}

int TDevicesLocal::ActiveThreadCount() const {
    int count = 0;
    for (const TDeviceInfo& row : fRows) {
        // This counts threads, not rows. A row with both an MFC thread and a pump thread still
        // running adds 2, and a worker whose IsTerminated is set adds nothing.
        if (row.ThreadMFC && !row.ThreadMFC->GUIIn.IsTerminated)
            ++count;
        if (row.ThreadPump && !row.ThreadPump->GUIIn.IsTerminated)
            ++count;
    }
    return count;
}

int TDevicesLocal::ConfiguredCount() const {
    int count = 0;
    for (const TDeviceInfo& row : fRows) {
        if (row.Configured())
            ++count;
    }
    return count;
}

QList<TDeviceInfo> DemoDevices() {
    const struct {
        const char* Port;
        TRtColor Color;
        double FullScale;
        const char* Program;
    } demo[] = {
        {"COMX", clPurple, 50,
         "1 100 Ramp\r\n2 100 Step Some_random_comment\r\n2.5 30 Ramp\r\n3 50 Step\r\n3.5 30 Step\r\n4 0 "
         "Ramp"},
        {"COMY", clGreen, 500,
         "1.5 100 Ramp\r\n2.5 100 Step Some_random_comment\r\n3.5 30 Ramp\r\n4 50 Step\r\n4.5 30 Step\r\n8 0 "
         "Ramp"},
    };
    QList<TDeviceInfo> rows;
    for (const auto& d : demo) {
        TDeviceInfo device;
        device.COMPort = QLatin1String(d.Port);
        device.DevType = dtMFCDemo;
        device.NameRole = QStringLiteral("Virtual Demo");
        device.Color = d.Color;
        device.ControlMode = dcmDirect;
        device.Setpoint_pct = 0;
        device.FlowUnitDevice = DefaultFlowUnitMl();
        // The full scale comes from the demo table above: 50 for COMX and 500 for COMY.
        device.FlowUnitDevice.SetGasFlowMax(d.FullScale);
        device.FlowUnitDevice.Clone(device.FlowUnitUser);
        device.FluidID = -1;
        device.SegmentProgram = QLatin1String(d.Program);
        rows.append(device);
    }
    return rows;
}
