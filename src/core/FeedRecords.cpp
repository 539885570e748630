/*
 * Turns device rows into the records a live feed receives and passes them to fFeed; every step
 * does nothing while no feed is set. FeedDevice describes one device. FeedDevicesStep sends the
 * whole list only when it differs from the last one sent. FeedRow attaches each data-row entry's
 * value to its device. FeedLogText splits log-pane text into one event per line, tagged with the
 * port the line names. SetFeed forgets the list it sent, so a newly set feed gets the device list
 * on the next step.
 */
#include "core/Core.h"
#include "devices/alicat/MFCThread.h"
#include "devices/psd4/PSD4Thread.h"
#include "gas/GasTable.h"

namespace {
const QString kPumpUnit = QStringLiteral("µl/min");

// "hh:nn:ss:zzz " as the log pane puts it in front of each line.
bool HasTimeStampPrefix(QStringView Line) {
    // Each '0' stands for any digit, and every other character must match exactly: "08:15:02:347
    // Started" passes, while "8:15:02:347 Started" fails.
    static constexpr char kPattern[] = "00:00:00:000 ";
    constexpr qsizetype length = sizeof(kPattern) - 1;
    if (Line.size() < length)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        const bool digit = kPattern[i] == '0';
        if (digit ? !Line[i].isDigit() : Line[i] != QLatin1Char(kPattern[i]))
            return false;
    }
    return true;
}
} // namespace

TFeedDevice FeedDevice(const TDeviceInfo& Device) {
    TFeedDevice feed;
    feed.Port = Device.COMPort;
    feed.NameRole = Device.NameRole;
    feed.TypeName = TypeName(Device.DevType);
    feed.ProductName = ProductName(Device.DevType);
    TGasItem gas;
    if (TryGetGas_ID(Device.FluidID, gas))
        feed.Fluid = gas.NameShort;
    feed.IsPump = Device.DevType == dtPump;
    feed.Configured = Device.Configured();
    feed.Mode = Device.ControlMode;
    feed.State = DeviceCommState(Device);
    // A setpoint is reported only while the device has a worker and is not idle. A pump's setpoint
    // is turned back from the fraction the engine wrote (0.4 gives 40); a controller's is reported
    // only once a setpoint was given.
    const bool running = feed.Configured && Device.ControlMode != dcmIdle;
    if (feed.IsPump) {
        feed.Unit = kPumpUnit;
        if (Device.MaxFlow_µlpm > 0) {
            feed.FullScale = Device.MaxFlow_µlpm;
            feed.FullScaleUnit = kPumpUnit;
        }
        if (running && Device.ThreadPump)
            feed.Setpoint_pct = Device.ThreadPump->GUIOut.Setpoint * 100.0;
    } else {
        feed.Unit = Device.FlowUnitUser.Name;
        // Known only once the controller reported it.
        if (Device.FlowUnitDevice.pGasFlowMax > 0) {
            feed.FullScale = Device.FlowUnitDevice.pGasFlowMax;
            feed.FullScaleUnit = QStringLiteral("ml/min");
        }
        if (running && Device.ThreadMFC && Device.ThreadMFC->GUIOut.SetpointGiven)
            feed.Setpoint_pct = Device.ThreadMFC->GUIOut.DeviceStatus.Setpoint_pct;
    }
    return feed;
}

void TCore::SetFeed(TFeedObserver* Feed) {
    fFeed = Feed;
    fFeedDevices.clear();
    fFeedDevicesSent = false;
}

void TCore::FeedDevicesStep() {
    if (!fFeed)
        return;
    QList<TFeedDevice> devices;
    devices.reserve(fDevicesLocal.Count());
    for (const TDeviceInfo& row : fDevicesLocal)
        devices.append(FeedDevice(row));
    // fFeedDevicesSent makes the first call send its list even when it is empty, which would
    // otherwise equal the empty fFeedDevices.
    if (fFeedDevicesSent && devices == fFeedDevices)
        return;
    fFeedDevices = devices;
    fFeedDevicesSent = true;
    fFeed->DevicesChanged(fFeedDevices);
}

void TCore::FeedRow(const TDataRow& Row) {
    if (!fFeed)
        return;
    TFeedRow row;
    row.Time = Row.Time;
    for (const TDataRowEntry& entry : Row.Entries) {
        // An entry whose port no longer matches any row is dropped, rather than sent without its
        // description.
        const int index = fDevicesLocal.DeviceIndexByPort(entry.Port);
        if (index < 0)
            continue;
        TFeedDevice feed = FeedDevice(fDevicesLocal[index]);
        feed.Value = entry.Value;
        row.Devices.append(feed);
    }
    fFeed->RowWritten(row);
}

void TCore::FeedLogText(const QString& Text) {
    if (!fFeed)
        return;
    // One time stamp is used for all the lines of one text.
    const TDateTime now = Now();
    for (QStringView line : QStringView(Text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (HasTimeStampPrefix(line))
            line = line.mid(13);
        if (line.trimmed().isEmpty())
            continue;
        TFeedEvent event;
        event.Time = now;
        event.Text = line.toString();
        // The device the line names first; of two ports named at one place the longer one.
        qsizetype first = -1;
        for (const TDeviceInfo& device : fDevicesLocal) {
            const qsizetype at = device.COMPort.isEmpty() ? -1 : event.Text.indexOf(device.COMPort);
            if (at < 0)
                continue;
            // A port found earlier in the line wins. When COM1 and COM12 are both found at the
            // same position, COM12 wins because it is longer.
            if (first < 0 || at < first || (at == first && device.COMPort.size() > event.Port.size())) {
                first = at;
                event.Port = device.COMPort;
            }
        }
        fFeed->LogLine(event);
    }
}
