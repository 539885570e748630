#pragma once

#include <QStringList>

// The serial ports the system knows (names as QSerialPortInfo gives them, e.g. "ttyUSB0", or
// the adapter's stable /dev/serial/by-id link when it has one),
// plus the ports listed in the environment variable PELORIX_EXTRA_PORTS (':'-separated
// device paths, e.g. emulated instruments), without duplicates, sorted case-insensitively
// so that COM10 comes before COM2. Every name is accepted by TSerialPort::Port.
// With PELORIX_ONLY_EXTRA_PORTS=1 the system's ports are left out: the tests set it so that
// they never talk to a real instrument on the machine that runs them.
QStringList ListComPorts();

// True when PELORIX_ONLY_EXTRA_PORTS is set to 1.
bool OnlyExtraPorts();

// The list ListComPorts gives for these system ports and this PELORIX_EXTRA_PORTS value.
QStringList JoinComPorts(const QStringList& systemPorts, const QString& extraPorts);
