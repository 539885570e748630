#include "serial/ComPorts.h"

#include "serial/PortNames.h"

#include <QSerialPortInfo>
#include <QtGlobal>

bool OnlyExtraPorts() {
    return qEnvironmentVariable("PELORIX_ONLY_EXTRA_PORTS").trimmed() == QLatin1String("1");
}

QStringList JoinComPorts(const QStringList& systemPorts, const QString& extraPorts) {
    QStringList ports;
    for (const QString& port : systemPorts) {
        if (!port.isEmpty())
            ports.append(port);
    }
    for (const QString& port : extraPorts.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString name = port.trimmed();
        if (!name.isEmpty())
            ports.append(name);
    }
    ports.removeDuplicates();
    ports.sort(Qt::CaseInsensitive);
    return ports;
}

QStringList ListComPorts() {
    QStringList systemPorts;
    // Not even enumerated when left out: nothing of the machine's own ports is touched.
    if (!OnlyExtraPorts()) {
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            systemPorts.append(info.portName());
        systemPorts = WithStableNames(systemPorts, DefaultByIdFolder());
    }
    return JoinComPorts(systemPorts, qEnvironmentVariable("PELORIX_EXTRA_PORTS"));
}
