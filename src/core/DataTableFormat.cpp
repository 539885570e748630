/*
 * Lays out the fixed-width text table: the header lines come from the configured devices and the
 * row lines from a TDataRow. Both use DataColumnWidth, so each cell stands under its header. Every
 * cell is right-aligned with PadLeft and followed by " | ".
 */
#include "core/DataTableFormat.h"

#include "base/NumberFormat.h"
#include "segments/TextUtils.h"

#include <algorithm>

namespace {
const QString kSeparator = QStringLiteral(" | ");
}

int DataColumnWidth(const TDeviceInfo& Device) {
    // The width is the largest of 15 and the lengths of the port, the type name and the unit name.
    // For example, "COM3" and "sccm" give 15, and a 40-character by-id path gives 40.
    return int(std::max<qsizetype>({DataCellWidth, Device.COMPort.size(), TypeName(Device.DevType).size(),
                                    Device.FlowUnitUser.Name.size()}));
}

QStringList DataTableHeaderLines(const TDevicesLocal& Devices) {
    QString rule = QStringLiteral("---------------------+-");
    QString ports = QStringLiteral("-                    | ");
    QString types = ports;
    QString units = QStringLiteral("-               Time | ");
    for (const TDeviceInfo& device : Devices) {
        if (!device.Configured())
            continue;
        const int width = DataColumnWidth(device);
        // width+1 dashes and then "+-" span width+3 characters, the same as a cell and its " | ".
        rule += QString(width + 1, QLatin1Char('-')) + QStringLiteral("+-");
        ports += PadLeft(device.COMPort, width) + kSeparator;
        types += PadLeft(TypeName(device.DevType), width) + kSeparator;
        units += PadLeft(device.FlowUnitUser.Name, width) + kSeparator;
    }
    return {rule, ports, types, units};
}

QString DataRowPrefix(TDateTime Time) {
    return PadLeft(QDateTimeFromDateTime(Time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), 20) +
           kSeparator;
}

QString DataRowCell(double Flow, int Width) {
    return PadLeft(FormatFloat(QStringLiteral("0.0#####"), Flow), Width) + kSeparator;
}

QString DataRowLine(const TDataRow& Row, const TDevicesLocal& Devices) {
    QString line = DataRowPrefix(Row.Time);
    for (const TDataRowEntry& entry : Row.Entries) {
        const int index = Devices.DeviceIndexByPort(entry.Port);
        // A port that is not in the list falls back to the default width of 15.
        const int width = index < 0 ? DataCellWidth : DataColumnWidth(Devices[index]);
        line +=
            entry.Value ? DataRowCell(*entry.Value, width) : QString(width, QLatin1Char(' ')) + kSeparator;
    }
    return line;
}
