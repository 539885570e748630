#pragma once

#include <QStringList>

// The serial ports the system knows (names as QSerialPortInfo gives them, e.g. "ttyUSB0", or
// the adapter's stable /dev/serial/by-id link when it has one),
// plus the ports listed in the environment variable PELORIX_EXTRA_PORTS (':'-separated
// device paths, e.g. emulated instruments), without duplicates, sorted case-insensitively
// so that COM10 comes before COM2. Every name is accepted by TSerialPort::Port.
QStringList ListComPorts();
