// Views follow the record: once a tick, every record is compared with what the views last
// showed of it, so that a full scale read, a state change or a fault reaches every view of the
// device without the operator selecting it again.

#include "base/NumberFormat.h"
#include "core/Core.h"

namespace {
QString UnitKey(const TGasFlowDetails& Unit) {
    return Unit.Name + QLatin1Char('|') + FloatToStrDot(Unit.GasFlowMax()) + QLatin1Char('|') +
           QString::number(int(Unit.GasFlowType)) + QLatin1Char('|') + FloatToStrDot(Unit.Temperature) +
           QLatin1Char('|') + FloatToStrDot(Unit.Pressure_BarA);
}

// Everything of a record that a view shows; a change of any of it is news for the views.
QString ShownKey(const TDeviceInfo& Device) {
    return QStringList{DeviceStateText(Device),
                       DeviceListDeviceText(Device),
                       Device.NameRole,
                       QString::number(int(Device.DevType)),
                       QString::number(Device.FluidID),
                       QString::number(Device.Color),
                       UnitKey(Device.FlowUnitDevice),
                       UnitKey(Device.FlowUnitUser),
                       FloatToStrDot(Device.MaxFlow_µlpm),
                       FloatToStrDot(Device.SyringeSizeµL),
                       FloatToStrDot(Device.FluidTemperatureC),
                       Device.SegmentProgram,
                       Device.Errors}
        .join(QChar(0x1f));
}
} // namespace

void TCore::RecordViewsStep() {
    QHash<QString, QString> shown;
    for (int i = 0; i < fDevicesLocal.Count(); ++i) {
        const TDeviceInfo& device = fDevicesLocal[i];
        const QString key = ShownKey(device);
        const auto last = fShownRecords.constFind(device.COMPort);
        if (last != fShownRecords.cend() && *last != key)
            fView.DeviceRecordChanged(device);
        shown.insert(device.COMPort, key);
    }
    // Rows that left the table are forgotten; a new row starts from what its selection showed.
    fShownRecords = shown;
}
