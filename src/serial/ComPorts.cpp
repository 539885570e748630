#include "serial/ComPorts.h"

#include "serial/PortNames.h"

#include <QSerialPortInfo>
#include <QtGlobal>

QStringList ListComPorts() {
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (!info.portName().isEmpty())
            ports.append(info.portName());
    }
    ports = WithStableNames(ports, DefaultByIdFolder());
    const QStringList extra =
        qEnvironmentVariable("PELORIX_EXTRA_PORTS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& port : extra) {
        const QString name = port.trimmed();
        if (!name.isEmpty())
            ports.append(name);
    }
    ports.removeDuplicates();
    ports.sort(Qt::CaseInsensitive);
    return ports;
}
