/*
 * Normalizes serial port names and matches them to devices. PortName reduces any text to its first
 * word without the Windows device prefix, and every other function starts from that form. FindPort
 * and SamePort compare names first and only then resolve both sides through the file system.
 * WithStableNames swaps kernel names for by-id links, PortShortName shortens names for display,
 * and PortAccessDenied checks read-write access on Unix.
 */
#include "serial/PortNames.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace {
const QString kDevFolder = QStringLiteral("/dev/");
const QString kByIdMarker = QStringLiteral("/serial/by-id/");
const QString kWindowsDeviceNamespace = QStringLiteral("\\\\.\\");

bool IsBlankOrControl(QChar c) {
    return c.unicode() <= 32;
}
} // namespace

QString PortName(const QString& Text) {
    qsizetype first = 0;
    while (first < Text.size() && IsBlankOrControl(Text[first]))
        ++first;
    qsizetype end = first;
    while (end < Text.size() && !IsBlankOrControl(Text[end]))
        ++end;
    // Only the first word is kept. For " COM3 USB serial port", first stops at 'C' and end stops
    // at the blank after '3', which gives "COM3".
    QStringView name = QStringView(Text).sliced(first, end - first);
    if (name.startsWith(kWindowsDeviceNamespace))
        name = name.sliced(kWindowsDeviceNamespace.size());
    return name.toString();
}

int FindPort(int Count, const std::function<QString(int)>& PortAt, const QString& Port) {
    const QString wanted = PortName(Port);
    if (wanted.isEmpty())
        return -1;
    for (int i = 0; i < Count; ++i) {
        if (PortName(PortAt(i)) == wanted)
            return i;
    }
    // Only now the file system: most lookups name a port the way it was listed.
    const QString device = PortDeviceLocation(wanted);
    if (device.isEmpty())
        return -1;
    // Each listed port is resolved in turn. Two aliases match when both lead to one canonical
    // path, such as a by-id link and /dev/ttyUSB0.
    for (int i = 0; i < Count; ++i) {
        if (PortDeviceLocation(PortAt(i)) == device)
            return i;
    }
    return -1;
}

bool SamePort(const QString& A, const QString& B) {
    // B is treated as a one-entry list, so index 0 means a match and -1 means none.
    return FindPort(
               1, [&B](int) { return B; }, A) == 0;
}

QString DefaultByIdFolder() {
    return QStringLiteral("/dev/serial/by-id");
}

QString PortDeviceLocation(const QString& Port) {
    const QString name = PortName(Port);
    if (name.isEmpty())
        return {};
    const QFileInfo info(name.contains(QLatin1Char('/')) ? name : kDevFolder + name);
    // A folder is not a device. exists() follows links, so a dangling link counts as missing.
    if (!info.exists() || info.isDir())
        return {};
    return info.canonicalFilePath();
}

QStringList WithStableNames(const QStringList& Ports, const QString& ByIdFolder) {
    // Device -> link; links sorted by name, so that the first one wins when two lead to one
    // device, the same way on every run.
    QHash<QString, QString> linkOfDevice;
    const QDir folder(ByIdFolder);
    // System lets entries that are not regular files, such as device nodes, be listed along with
    // files.
    QStringList links = folder.entryList(QDir::Files | QDir::System);
    links.sort(Qt::CaseSensitive);
    for (const QString& link : links) {
        const QFileInfo info(folder.absoluteFilePath(link));
        const QString device = info.canonicalFilePath();
        if (!device.isEmpty() && !linkOfDevice.contains(device))
            linkOfDevice.insert(device, info.absoluteFilePath());
    }
    QStringList named;
    named.reserve(Ports.size());
    for (const QString& port : Ports) {
        const QString device = PortDeviceLocation(port);
        // A port with no device is kept as given. A device without a link keeps the port's own
        // name, through value's default.
        named.append(device.isEmpty() ? port : linkOfDevice.value(device, port));
    }
    return named;
}

QString PortShortName(const QString& Port) {
    const QString name = PortName(Port);
    if (name.contains(kByIdMarker)) {
        QString id = QFileInfo(name).fileName();
        static const QRegularExpression usbPrefix(QStringLiteral("^usb-"));
        // The first interface and port of an adapter is all most adapters have: say nothing of
        // it; the others keep their interface number, so that the ports of one adapter differ.
        static const QRegularExpression firstInterface(QStringLiteral("-if00(-port0)?$"));
        static const QRegularExpression interface(QStringLiteral("-(if\\d+)(-port\\d+)?$"));
        // The removals run before the replacement, so a first-interface suffix vanishes instead of
        // being rewritten. For example, "usb-X_Y-if01-port0" becomes "X Y if01-port0".
        id.remove(usbPrefix);
        id.remove(firstInterface);
        id.replace(interface, QStringLiteral(" \\1\\2"));
        id.replace(QLatin1Char('_'), QLatin1Char(' '));
        return id.simplified();
    }
    if (name.startsWith(kDevFolder))
        return name.mid(kDevFolder.size());
    if (name.contains(QLatin1Char('/')))
        return QFileInfo(name).fileName();
    return name;
}

bool PortAccessDenied(const QString& Port) {
#ifdef Q_OS_UNIX
    const QString device = PortDeviceLocation(Port);
    if (device.isEmpty())
        return false;
    // Only EACCES counts. Any other failure of access is not reported as a permission problem.
    return ::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0 && errno == EACCES;
#else
    Q_UNUSED(Port);
    return false;
#endif
}
