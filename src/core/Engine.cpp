#include "base/NumberFormat.h"
#include "core/Core.h"
#include "core/DataTableFormat.h"
#include "devices/alicat/MFCThread.h"
#include "devices/psd4/PSD4Thread.h"
#include "devices/psd4/PumpSpeed.h"
#include "gas/GasError.h"
#include "gas/GasTable.h"
#include "segments/TextUtils.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <cmath>
#include <limits>

namespace {
constexpr double FullScaleCounts = 64000.0;
constexpr int DeviceLedBlink_ms = 10;
constexpr int GeneralLedMinimum_ms = 30;

// The dispense rate a command achieves in µL/min: its modelled mass flow of water.
double AchievedFlow_µlpm(const TPumpSpeedDetails& speed) {
    return speed.FluidDensity > 0 ? speed.AchievedDispense_µgpm / 1000.0 / speed.FluidDensity : 0.0;
}

// A setpoint that leaves the engine is always a percentage: a program line that did not read
// (the reader leaves -1 behind) must not become a negative setpoint.
double SaneSetpoint_pct(double value) {
    return std::isfinite(value) ? qBound(0.0, value, 100.0) : 0.0;
}
} // namespace

struct TCore::TTick {
    bool RowDue = false;
    TDateTime RowTime = 0;
    // The value each device delivered in this tick, by port: fresh data only.
    QHash<QString, double> Values;
};

void TCore::TimerEngineTimer() {
    if (fInTick)
        return;
    QScopedValueRollback inTick(fInTick, true);

    fView.SetGeneralLed(true);
    QElapsedTimer tickStart;
    tickStart.start();

    TTick tick;
    // The interval on the monotonic clock, the row's time stamp in local time.
    if (MonotonicNow() > fLastDataRowTime + DataRowInterval_s / SecondsPerDay) {
        tick.RowDue = true;
        tick.RowTime = Now();
    }

    for (int i = 0; i < fDevicesLocal.Count(); ++i) {
        TDeviceInfo& row = fDevicesLocal[i];
        if (IsMFC(row.DevType) && row.ThreadMFC)
            MFCStep(row, tick);
        else if (row.DevType == dtPump && row.ThreadPump)
            PumpStep(row, tick);
    }
    DataRowStep(tick);
    FlowDataSave(false, QStringLiteral("auto"));
    fView.MemoSegmentsUpdate();
    FeedDevicesStep();
    RecordViewsStep();

    const qint64 remaining = GeneralLedMinimum_ms - tickStart.elapsed();
    if (remaining > 0) {
        fGeneralLedOff.start(int(remaining));
    } else {
        fGeneralLedOff.stop();
        fView.SetGeneralLed(false);
    }
}

void TCore::MFCStep(TDeviceInfo& Row, TTick& Tick) {
    TMFCThread* thread = Row.ThreadMFC;
    thread->GUIOut.DeviceStatus.GasID = Row.FluidID;
    thread->GUIOut.GasGiven = true;
    // A copy: a modal message inside this step lets the worker's exchange overwrite GUIIn.
    const TAlicatData status = thread->GUIIn.DeviceStatus;
    if (!(status.DataTime > Row.LastHandled) || thread->GUIIn.IsTerminated) {
        // Between two frames of a working controller the line goes on; across a fault it breaks.
        if (thread->GUIIn.CommState != csAnswering || thread->GUIIn.IsTerminated ||
            thread->GUIOut.ToTerminate)
            FlowSerieGap(Row);
        return;
    }

    BlinkLed(Row.Led);
    switch (Row.ControlMode) {
    case dcmDirect:
        thread->GUIOut.DeviceStatus.Setpoint_pct = SaneSetpoint_pct(Row.Setpoint_pct);
        thread->GUIOut.SetpointGiven = true;
        break;
    case dcmSegment:
        thread->GUIOut.DeviceStatus.Setpoint_pct =
            SaneSetpoint_pct(Row.SegmentCache.Evaluate(Row.SegmentProgram, Row.Elapsed_min()).Setpoint);
        thread->GUIOut.SetpointGiven = true;
        break;
    case dcmIdle:
        break; // the thread keeps what it was last given: 0 after Stop
    }

    const double flow_pct = status.FlowRate_mass / FullScaleCounts * 100.0;
    FlowSerie(Row, Row.Elapsed_min(), flow_pct, false);
    Row.LastHandled = status.DataTime;
    if (Row.DevType != dtMFCDemo) // a simulated controller makes its flow up
        CheckFlow(Row, thread->GUIOut.DeviceStatus.Setpoint_pct, flow_pct);
    // Counts become a flow only with the controller's own full scale: until it is known a real
    // controller adds no cell, so no line shows an invented flow. (A simulated one makes up its
    // readings without any.)
    if (status.MaxFlowgpm > 0)
        UpdateFullScale(Row, status.MaxFlowgpm);
    else if (Row.DevType != dtMFCDemo)
        return;

    TGasFlowDetails& grams = DefaultFlowUnitGrams();
    grams.GasFlowValue = status.FlowRate_mass / FullScaleCounts * status.MaxFlowgpm;
    grams.GasMolarMass = Row.FlowUnitUser.GasMolarMass;
    QString errors;
    ConvertGasFlow(grams, Row.FlowUnitUser, errors); // a refusal keeps the last value

    Tick.Values.insert(Row.COMPort, Row.FlowUnitUser.GasFlowValue);
}

void TCore::UpdateFullScale(TDeviceInfo& Row, double MaxFlow_gpm) {
    TGasItem gas;
    if (!TryGetGas_ID(Row.FluidID, gas))
        return;
    TGasFlowDetails grams = DefaultFlowUnitGrams();
    grams.GasFlowValue = MaxFlow_gpm;
    try {
        grams.GasMolarMass = gas.MolarMass();
    } catch (const EGasError&) {
        return;
    }
    TGasFlowDetails device = Row.FlowUnitDevice;
    QString errors;
    if (!ConvertGasFlow(grams, device, errors) || !(device.GasFlowValue > 0))
        return;
    // Only a real change is news; the reply's own rounding is not.
    if (std::abs(device.GasFlowValue - Row.FlowUnitDevice.pGasFlowMax) <= 1e-6 * device.GasFlowValue)
        return;
    Row.FlowUnitDevice.SetGasFlowMax(device.GasFlowValue);
    fView.MM(QStringLiteral("Full scale of ") + Row.NameRole + QStringLiteral(" on ") + Row.COMPort +
             QStringLiteral(": ") + ShownValue(device.GasFlowValue) + QStringLiteral(" ml/min"));
}

void TCore::PumpStep(TDeviceInfo& Row, TTick& Tick) {
    TPSD4Thread* thread = Row.ThreadPump;
    // A pump being stopped takes no command (its worker would not send it) and shows nothing.
    if (thread->GUIIn.IsTerminated || thread->GUIOut.ToTerminate) {
        FlowSerieGap(Row);
        return;
    }
    BlinkLed(Row.Led);

    TPumpSpeedDetails speed;
    switch (Row.ControlMode) {
    case dcmDirect:
        speed.Init();
        speed.SyringeVolume_µl = Row.SyringeSizeµL;
        speed.DesiredDispense_µgpm = Row.Setpoint_pct / 100.0 * Row.MaxFlow_µlpm * 1000.0;
        CalcPumpSpeed(speed);
        thread->GUIOut.Command = speed.Command;
        thread->GUIOut.Setpoint = Row.Setpoint_pct / 100.0;
        thread->GUIOut.Achieved_µlpm = AchievedFlow_µlpm(speed);
        break;
    case dcmSegment: {
        speed.Init();
        speed.SyringeVolume_µl = Row.SyringeSizeµL;
        // The pump follows the program in half-minute slots, evaluated in the slot's middle, so
        // that it is restarted at most once per half minute.
        const double elapsed = Row.Elapsed_min();
        const double floor = std::floor(2.0 * elapsed) / 2.0;
        const double t = floor + 0.25;
        const double f = SaneSetpoint_pct(Row.SegmentCache.Evaluate(Row.SegmentProgram, t).Setpoint) / 100.0;
        speed.DesiredDispense_µgpm = Row.MaxFlow_µlpm * f * 1000.0;
        CalcPumpSpeed(speed);
        fView.MM(QStringLiteral(" Pump segment program"));
        fView.MM(QStringLiteral("     Elapsed time, m : ") + FloatToStr(elapsed));
        fView.MM(QStringLiteral("       Floor time, m : ") + FloatToStr(floor));
        fView.MM(QStringLiteral("Floor time+offset, m : ") + FloatToStr(t));
        fView.MM(QStringLiteral("  Device max flow, µL: ") + FloatToStr(Row.MaxFlow_µlpm));
        fView.MM(QStringLiteral("         Setpoint, % : ") + FloatToStr(f * 100.0));
        fView.MM(QStringLiteral(" Desired dispense, µg: ") + FloatToStr(speed.DesiredDispense_µgpm));
        fView.MM(QStringLiteral(" Achieveddispense, µg: ") + FloatToStr(speed.AchievedDispense_µgpm));
        fView.MM(QStringLiteral("              Command: ") + speed.Command);
        thread->GUIOut.Command = speed.Command;
        thread->GUIOut.Setpoint = f;
        thread->GUIOut.Achieved_µlpm = AchievedFlow_µlpm(speed);
        break;
    }
    case dcmIdle:
        break; // the thread keeps the last command: "TR" after Stop
    }

    // A pump that does not answer, refuses or reports an error shows no rate, on the graph or
    // in the table: its last one is not known to hold.
    if (thread->GUIIn.CommState != csAnswering) {
        FlowSerieGap(Row);
        return;
    }
    FlowSerie(Row, Row.Elapsed_min(), thread->GUIIn.Setpoint * 100.0, false);
    // The pump's value is the rate its accepted command dispenses (what the syringe can do,
    // which may be less than wanted).
    Tick.Values.insert(Row.COMPort, thread->GUIIn.Achieved_µlpm);
}

TDataRow TCore::TakeDataRow(const TTick& Tick) const {
    TDataRow row;
    row.Time = Tick.RowTime;
    for (const TDeviceInfo& device : fDevicesLocal) {
        if (!device.Configured())
            continue;
        TDataRowEntry entry{device.COMPort, std::nullopt, DeviceStateText(device)};
        if (const auto value = Tick.Values.constFind(device.COMPort); value != Tick.Values.cend())
            entry.Value = *value;
        row.Entries.append(entry);
    }
    return row;
}

void TCore::DataRowStep(const TTick& Tick) {
    // The run's columns: a device configured or changed starts a new set, whose first row waits
    // (bounded) until every device has answered once, so that a run does not open with gaps
    // that are only its start.
    const QStringList header = DataTableHeaderLines(fDevicesLocal);
    if (header != fRowColumns) {
        fRowColumns = header;
        fRowColumnsSince = MonotonicNow();
        fRowColumnsWritten = false;
        fAnsweredPorts.clear();
    }
    for (auto value = Tick.Values.cbegin(); value != Tick.Values.cend(); ++value)
        fAnsweredPorts.insert(value.key());
    if (!Tick.RowDue || Tick.Values.isEmpty())
        return;
    if (!fRowColumnsWritten && fAnsweredPorts.size() < fDevicesLocal.ConfiguredCount() &&
        MonotonicNow() < fRowColumnsSince + FirstRowWait_s / SecondsPerDay)
        return;

    // Once the run has begun, rows keep their schedule whatever one device does: a device
    // without fresh data leaves its cell and its CSV field empty.
    const TDataRow row = TakeDataRow(Tick);
    QStringList lines;
    // Every row is named by the header above it: a device configured or changed in the middle
    // of a block starts a new one.
    if (fMemoData.LineCount() % HeaderBlockLines == 0 || header != fLastDataHeader) {
        lines = header;
        fLastDataHeader = header;
    }
    lines.append(DataRowLine(row, fDevicesLocal));
    fMemoData.Append(lines);
    fView.DataTableAppended(lines);
    DataCsvRow(row);
    FeedRow(row);
    fRowColumnsWritten = true;
    fLastDataRowTime = MonotonicNow();
    if (fAutoScrollToLastLine)
        fView.DataTableScrollToLastLine();
}

void TCore::DataTableColumns() {
    const QStringList lines = DataTableHeaderLines(fDevicesLocal);
    fLastDataHeader = lines;
    fMemoData.Append(lines);
    fView.DataTableAppended(lines);
}

void TCore::FlowSerie(TDeviceInfo& Device, double X, double Y, bool Clear) {
    if (Device.ControlMode == dcmIdle)
        return;
    fView.FlowSerie(Device, X, Y, Clear);
    Device.Watch.GraphGap = Clear;
}

void TCore::FlowSerieGap(TDeviceInfo& Device) {
    if (Device.Watch.GraphGap || Device.ControlMode == dcmIdle)
        return;
    // A point without value: the line stops here and starts again at the next measured point.
    fView.FlowSerie(Device, Device.Elapsed_min(), std::numeric_limits<double>::quiet_NaN(), false);
    Device.Watch.GraphGap = true;
}

void TCore::BlinkLed(QObject* Led) {
    if (!Led)
        return;
    fView.SetLed(Led, true);
    // The LED is the context: when the view frees it first, the switch-off is dropped.
    QTimer::singleShot(DeviceLedBlink_ms, Led, [this, Led] { fView.SetLed(Led, false); });
}
