#include "serial/ComPorts.h"

#include "serial/PortNames.h"

#include <QSerialPortInfo>
#include <QtGlobal>

bool OnlyExtraPorts() {
    return qEnvironmentVariable("PELORIX_ONLY_EXTRA_PORTS").trimmed() == QLatin1String("1");
}

QStringList JoinComPorts(const QStringList& systemPorts, const QString& extraPorts) {
    QStringList ports;
    // An extra port that is another name of a listed device is not asked twice.
    const auto add = [&ports](const QString& port) {
        const QString name = PortName(port);
        if (!name.isEmpty() && FindPort(
                                   int(ports.size()), [&ports](int i) { return ports[i]; }, name) < 0)
            ports.append(name);
    };
    for (const QString& port : systemPorts)
        add(port);
    for (const QString& port : extraPorts.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        add(port);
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
