#include "core/DataTableFormat.h"

#include "base/NumberFormat.h"
#include "segments/TextUtils.h"

namespace {
const QString kSeparator = QStringLiteral(" | ");
}

QStringList DataTableHeaderLines(const TDevicesLocal& Devices) {
    QString rule = QStringLiteral("---------------------+-");
    QString ports = QStringLiteral("-                    | ");
    QString types = ports;
    QString units = QStringLiteral("-               Time | ");
    for (const TDeviceInfo& device : Devices) {
        if (!device.Configured())
            continue;
        rule += QStringLiteral("----------------+-");
        ports += PadLeft(device.COMPort, 15) + kSeparator;
        types += PadLeft(TypeName(device.DevType), 15) + kSeparator;
        units += PadLeft(device.FlowUnitUser.Name, 15) + kSeparator;
    }
    return {rule, ports, types, units};
}

QString DataRowPrefix(TDateTime Time) {
    return PadLeft(QDateTimeFromDateTime(Time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), 20) +
           kSeparator;
}

QString DataRowCell(double Flow) {
    return PadLeft(FormatFloat(QStringLiteral("0.0#####"), Flow), 15) + kSeparator;
}
