// What the core tells the operator about a running device beyond its data: faults of its line,
// a controller that does not take its setpoint, a flow that does not follow the setpoint.

#include "base/NumberFormat.h"
#include "core/Core.h"
#include "devices/alicat/MFCThread.h"
#include "devices/psd4/PSD4Thread.h"

namespace {
// The value has at most two decimals and is followed by " %"; for example, 12.5 gives "12.5 %".
QString Percent(double Value) {
    return FormatFloat(QStringLiteral("0.##"), Value) + QStringLiteral(" %");
}
} // namespace

// Each report goes to the message log, prefixed with the device's name and port, and refreshes the
// device list's state cell.
void TCore::ReportDevice(const TDeviceInfo& Row, const QString& Text) {
    fView.MM(Row.NameRole + QStringLiteral(" on ") + Row.COMPort + QStringLiteral(": ") + Text);
    fView.DeviceListSetCell(Row.COMPort, dlcState, DeviceStateText(Row));
}

void TCore::CheckCommState(const QString& Port) {
    const int index = fDevicesLocal.DeviceIndexByPort(Port);
    // Ports that are unknown or not configured are skipped.
    if (index < 0 || !fDevicesLocal[index].Configured())
        return;
    TDeviceInfo& row = fDevicesLocal[index];
    const TCommState state = DeviceCommState(row);
    const auto known = fCommStates.find(Port);
    // A port seen for the first time counts as answering, so its first report can only be a change
    // away from answering.
    const TCommState before = known == fCommStates.end() ? csAnswering : *known;
    if (state != before) {
        fCommStates.insert(Port, state);
        QString text = state == csAnswering ? QStringLiteral("answering again") : CommStateText(state);
        // For a pump in device error, the pump's own state text is added to the report.
        if (state == csDeviceError && row.ThreadPump)
            text += QStringLiteral(": ") + row.ThreadPump->GUIIn.PumpState;
        ReportDevice(row, text);
    }
    // For an MFC row the setpoint check runs on every call, whether or not the comm state changed.
    if (row.ThreadMFC)
        CheckSetpointTaken(row);
}

void TCore::CheckSetpointTaken(TDeviceInfo& Row) {
    const TThreadData& in = Row.ThreadMFC->GUIIn;
    const double wanted_pct = Row.ThreadMFC->GUIOut.DeviceStatus.Setpoint_pct;
    const double held_pct = in.DeviceStatus.SetpointFromDevice / 640.0;
    // SetpointNotTaken latches, so each episode is reported once, when the misses reach
    // SetpointNotTakenPolls. It clears only when the misses are back to zero and the device
    // answers.
    if (!Row.Watch.SetpointNotTaken && in.SetpointMisses >= SetpointNotTakenPolls) {
        Row.Watch.SetpointNotTaken = true;
        ReportDevice(Row, QStringLiteral("setpoint not taken: wanted ") + Percent(wanted_pct) +
                              QStringLiteral(", the controller holds ") + Percent(held_pct));
    } else if (Row.Watch.SetpointNotTaken && in.SetpointMisses == 0 && in.CommState == csAnswering) {
        Row.Watch.SetpointNotTaken = false;
        ReportDevice(Row, QStringLiteral("setpoint taken again: ") + Percent(held_pct));
    }
}

void TCore::CheckFlow(TDeviceInfo& Row, double Setpoint_pct, double Flow_pct) {
    const TMonotonicTime now = MonotonicNow();
    // This is read before Sample changes the watch, so the "back" message can still say how long
    // the flow was off.
    const double offFor_s = Row.Watch.Flow.OffSeconds(now);
    // The check was turned off if it had been reported before this sample and is no longer
    // reported after it, while Sample returned fcSame.
    const bool wasReported = Row.Watch.Flow.Reported();
    switch (
        Row.Watch.Flow.Sample(now, Setpoint_pct, Flow_pct, Row.FlowCheckTolerance_pct, Row.FlowCheckHold_s)) {
    case TFlowCheck::fcSame:
        // Only the change from reported to not reported is announced here; other fcSame samples
        // say nothing.
        if (wasReported && !Row.Watch.Flow.Reported())
            ReportDevice(Row, QStringLiteral("flow check turned off"));
        break;
    case TFlowCheck::fcOff:
        ReportDevice(Row, QStringLiteral("flow off setpoint: setpoint ") + Percent(Setpoint_pct) +
                              QStringLiteral(", flow ") + Percent(Flow_pct) + QStringLiteral(" for ") +
                              FormatFloat(QStringLiteral("0"), Row.Watch.Flow.OffSeconds(now)) +
                              QStringLiteral(" s (tolerance ") + Percent(Row.FlowCheckTolerance_pct) +
                              QStringLiteral(" of full scale)"));
        break;
    case TFlowCheck::fcBack:
        ReportDevice(Row, QStringLiteral("flow back at setpoint: setpoint ") + Percent(Setpoint_pct) +
                              QStringLiteral(", flow ") + Percent(Flow_pct) + QStringLiteral(" after ") +
                              FormatFloat(QStringLiteral("0"), offFor_s) + QStringLiteral(" s off"));
        break;
    }
}
