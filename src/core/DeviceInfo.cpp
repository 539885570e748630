/*
 * Derives what the window shows of one device record from the record, the gas table and the
 * record's worker thread: elapsed program minutes, the fluid name, the line state and the device
 * list's State and Device cells. DeviceStateText builds on DeviceCommState, which reads the MFC
 * worker before the pump worker, and on the record's Watch flags.
 */
#include "core/DeviceInfo.h"

#include "devices/alicat/MFCThread.h"
#include "devices/psd4/PSD4Thread.h"
#include "gas/GasTable.h"

double TDeviceInfo::Elapsed_min() const {
    // Clock values are day counts, so the difference is scaled to minutes: 0.01 day gives 14.4
    // min.
    return (MonotonicNow() - FlowStartTime) * MinutesPerDay;
}

QString TDeviceInfo::Fluidname() const {
    if (!IsMFC(DevType))
        return QStringLiteral("Pump");
    const TGasItem gas = GetGas_ID(FluidID);
    // Elemental gases show their short name; any type other than elemental or mixture gives
    // "Unknown".
    switch (gas.GasType()) {
    case tElemental:
        return gas.NameShort;
    case tMixture:
        return QStringLiteral("Mixture");
    default:
        return QStringLiteral("Unknown");
    }
}

void InitMassFlowUnit(TGasFlowDetails& Unit) {
    Unit.Name = QStringLiteral("g/min");
    Unit.GasFlowType = gfuGrams;
    Unit.GasFlowVolumeUnit = gfvuUndefined;
    Unit.GasFlowTimeUnit = gfMinute;
    // Placeholders: a mass flow does not depend on reference conditions.
    Unit.Temperature = 1000.0;
    Unit.TemperatureUnit = tuC;
    Unit.Pressure_BarA = 1000.0;
}

TCommState DeviceCommState(const TDeviceInfo& Device) {
    if (Device.ThreadMFC)
        return Device.ThreadMFC->GUIIn.CommState;
    if (Device.ThreadPump)
        return Device.ThreadPump->GUIIn.CommState;
    return csAnswering;
}

QString DeviceStateText(const TDeviceInfo& Device) {
    if (!Device.Configured())
        return QStringLiteral("Unknown");
    // A line fault outranks the mode: the device is not doing what the mode says.
    const QString fault = CommStateCell(DeviceCommState(Device));
    if (!fault.isEmpty())
        return fault;
    // A refused setpoint is checked before the flow check, so a controller with both shows only
    // the refusal.
    if (Device.Watch.SetpointNotTaken)
        return QStringLiteral("Setpoint not taken");
    if (Device.Watch.Flow.Reported())
        return QStringLiteral("Flow off setpoint");
    switch (Device.ControlMode) {
    case dcmSegment:
        return QStringLiteral("Segment");
    case dcmDirect:
        return QStringLiteral("Direct");
    case dcmIdle:
        return QStringLiteral("Ready");
    }
    return QStringLiteral("Unknown");
}

QString DeviceListDeviceText(const TDeviceInfo& Device) {
    // Only the two hardware MFC kinds get a gas suffix; the demo MFC and the pump show TypeName
    // alone, e.g. "MFC".
    if (Device.DevType != dtMFCA && Device.DevType != dtMFCB)
        return TypeName(Device.DevType);
    TGasItem gas;
    const QString name = TryGetGas_ID(Device.FluidID, gas) ? gas.NameShort : QStringLiteral("Undefined");
    return TypeName(Device.DevType) + QLatin1Char(':') + name;
}
