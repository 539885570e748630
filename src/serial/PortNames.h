#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Names of serial ports as the operator meets them. A kernel name such as "ttyUSB0" depends on
// the order in which adapters were plugged in; the links in /dev/serial/by-id name a USB
// adapter by its make and serial number and so stay with the adapter.

// The port a text names, the one form in which port names from outside (operator text, recipe
// lines, the port list, the environment, files) are stored and compared: surrounding blanks and
// control characters dropped, a description after the name ("COM3 USB serial port") left out,
// and the Windows device-namespace prefix "\\.\" removed. Case is kept.
QString PortName(const QString& Text);

// Whether two texts name the same port: the same PortName, or two names of one device present
// on this machine (a /dev/serial/by-id link and its ttyUSB node, "ttyS0" and "/dev/ttyS0").
// Names of no present device ("COMX", "COM3" here) match by name only. Empty names match none.
bool SamePort(const QString& A, const QString& B);

// Index of the first of Count ports (PortAt gives each) that is the same port as Port, or -1.
// A port listed under the very name wins over another name of its device; the device behind
// Port is looked up at most once.
int FindPort(int Count, const std::function<QString(int)>& PortAt, const QString& Port);

// Where udev keeps the stable links of USB serial adapters.
QString DefaultByIdFolder();

// The device behind a port name: a bare name ("ttyUSB0") lives in /dev, a path is taken as it
// is; links are resolved. Empty when there is no such device.
QString PortDeviceLocation(const QString& Port);

// Each port replaced by the by-id link in ByIdFolder that leads to the same device, when there
// is one; other ports are kept as they are. Order is kept.
QStringList WithStableNames(const QStringList& Ports, const QString& ByIdFolder);

// A short readable name for lists: "usb-FTDI_FT232R_USB_UART_A10K-if00-port0" becomes
// "FTDI FT232R USB UART A10K", "/dev/ttyUSB0" becomes "ttyUSB0", another path its file name.
QString PortShortName(const QString& Port);

// True when the device exists but this user may not read and write it (on Debian: not a
// member of the group "dialout"). A missing device is not a permission problem.
bool PortAccessDenied(const QString& Port);
