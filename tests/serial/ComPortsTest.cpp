#include "serial/ComPorts.h"

#include "serial/PortNames.h"

#include <QSerialPortInfo>
#include <gtest/gtest.h>

namespace {

TEST(ComPorts, ExtraPortsJoinTheSystemPortsSortedWithoutCase) {
    qputenv("PELORIX_EXTRA_PORTS", "COM2:/tmp/emu/mfc1::com10:COM1:COM2");
    const QStringList ports = ListComPorts();
    qunsetenv("PELORIX_EXTRA_PORTS");

    const QStringList extra = {"COM1", "com10", "COM2", "/tmp/emu/mfc1"};
    for (const QString& name : extra)
        EXPECT_EQ(ports.count(name), 1) << name.toStdString();
    QStringList system;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        system.append(info.portName());
    for (const QString& name : WithStableNames(system, DefaultByIdFolder()))
        EXPECT_TRUE(ports.contains(name)) << name.toStdString();
    EXPECT_EQ(ports.size(), QSerialPortInfo::availablePorts().size() + extra.size());
    for (int i = 1; i < ports.size(); ++i)
        EXPECT_LE(ports.at(i - 1).compare(ports.at(i), Qt::CaseInsensitive), 0)
            << ports.join(' ').toStdString();
    EXPECT_LT(ports.indexOf("COM1"), ports.indexOf("com10"));
    EXPECT_LT(ports.indexOf("com10"), ports.indexOf("COM2"));
}

} // namespace
