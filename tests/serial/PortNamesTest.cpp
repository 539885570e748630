/*
 * Tests the port name helpers against a temporary folder holding empty files as device nodes and a
 * serial/by-id folder of symbolic links to them. WithStableNames swaps a device for its by-id
 * link, PortName takes the name out of a text, SamePort and FindPort match names and the devices
 * behind links, PortShortName shortens names for display, and PortAccessDenied checks file
 * permissions.
 */
#include "serial/PortNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Stand-ins for device nodes and a by-id folder of links to them.
class PortNames : public ::testing::Test {
protected:
    // Creates an empty file with that name in the temporary folder and returns its full path.
    QString Device(const QString& name) {
        const QString path = QDir(Dir.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    // Creates the by-id folder on first use, then a symbolic link to the target.
    QString Link(const QString& name, const QString& target) {
        QDir().mkpath(ById());
        const QString path = QDir(ById()).filePath(name);
        EXPECT_TRUE(QFile::link(target, path));
        return path;
    }
    QString ById() const { return QDir(Dir.path()).filePath(QStringLiteral("serial/by-id")); }
    QTemporaryDir Dir;
};

// A device with a by-id link is replaced by the link in place, order kept; ttyS0 and COM7 pass
// unchanged. With a by-id folder that does not exist the list comes back as given.
TEST_F(PortNames, AnAdapterIsOfferedUnderItsByIdLinkOthersKeepTheirName) {
    const QString usb0 = Device("ttyUSB0");
    const QString usb1 = Device("ttyUSB1");
    const QString serial0 = Device("ttyS0");
    const QString a = Link("usb-FTDI_FT232R_USB_UART_A10K-if00-port0", usb1);
    const QString b = Link("usb-Prolific_PL2303-if00-port0", usb0);
    // A second link to the same adapter (as udev makes for some) must not change the choice.
    Link("usb-Prolific_PL2303_zz-if00-port0", usb0);

    EXPECT_EQ(WithStableNames({usb0, serial0, usb1, "COM7"}, ById()), QStringList({b, serial0, a, "COM7"}));
    EXPECT_EQ(WithStableNames({usb0}, QDir(Dir.path()).filePath("none")), QStringList({usb0}));
}

// The name is the first word after trimming, with a leading "\\.\" removed and letter case kept;
// empty or blank text gives an empty name.
TEST(PortName, TheNameATextStandsFor) {
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"COM3", "COM3"},
        {"  COM3\t\r\n", "COM3"},
        {"COM3 USB Serial Port", "COM3"},
        {" COM10  (Alicat) ", "COM10"},
        {"\\\\.\\COM12", "COM12"},
        {"com3", "com3"}, // case is the caller's business
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00-port0 adapter",
         "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00-port0"},
        {"/dev/pts/4", "/dev/pts/4"},
        {"", ""},
        {" \t ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortName(QString::fromLatin1(c.text)).toStdString(), c.name) << c.text;
}

// Names compare as names; a name of a device present here also matches its other names.
TEST_F(PortNames, SamePortByNameOrByTheDeviceBehindIt) {
    // Each case is checked in both orders. A link and its device match, text after the name is
    // ignored, case matters, COM1 and COM10 differ, an empty pair never matches, and a path that
    // does not exist matches only itself by name.
    const QString usb0 = Device("ttyUSB0");
    const QString usb1 = Device("ttyUSB1");
    const QString byId = Link("usb-FTDI_FT232R_USB_UART_A10K-if00-port0", usb0);
    const struct {
        QString a, b;
        bool same;
    } cases[] = {
        {byId, usb0, true},
        {usb0 + " first adapter", " " + byId, true},
        {byId, usb1, false},
        {usb0, usb1, false},
        {"COM3", " COM3 USB Serial Port", true},
        {"\\\\.\\COM3", "COM3", true},
        {"COM3", "com3", false},
        {"COM1", "COM10", false},
        {"COMX", "COMX", true},
        {"", "", false},
        {QDir(Dir.path()).filePath("missing"), QDir(Dir.path()).filePath("missing"), true},
        {QDir(Dir.path()).filePath("missing"), QDir(Dir.path()).filePath("gone"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SamePort(c.a, c.b), c.same) << qPrintable(c.a) << " | " << qPrintable(c.b);
        EXPECT_EQ(SamePort(c.b, c.a), c.same) << qPrintable(c.b) << " | " << qPrintable(c.a);
    }
    // The port listed under the very name wins over another name of its device.
    const QStringList listed{byId, "COMX", usb0};
    // usb0 is listed both by name at index 2 and through its link at index 0; the exact name wins,
    // with trailing blanks ignored.
    EXPECT_EQ(FindPort(
                  int(listed.size()), [&](int i) { return listed[i]; }, usb0),
              2);
    EXPECT_EQ(FindPort(
                  int(listed.size()), [&](int i) { return listed[i]; }, usb0 + "  "),
              2);
    // Searching only the first two entries finds usb0 through its link at index 0.
    EXPECT_EQ(FindPort(
                  2, [&](int i) { return listed[i]; }, usb0),
              0);
    // No entry matching gives -1.
    EXPECT_EQ(FindPort(
                  int(listed.size()), [&](int i) { return listed[i]; }, "COMY"),
              -1);
}

// By-id names lose their "usb-" prefix and an "-if00" or "-if00-port0" tail, and underscores
// become blanks; another interface such as if02 stays after a blank. A /dev path loses only
// "/dev/", keeping "pts/4", other paths keep their last part, and plain names pass unchanged.
TEST(PortShortName, ReadableNamesForTheDeviceList) {
    const struct {
        const char* port;
        const char* shown;
    } cases[] = {
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00-port0", "FTDI FT232R USB UART A10K"},
        {"/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00",
         "Prolific Technology Inc. USB-Serial Controller"},
        {"/dev/serial/by-id/usb-FTDI_Quad_RS232-HS-if02-port0", "FTDI Quad RS232-HS if02-port0"},
        {"/dev/ttyUSB0", "ttyUSB0"},
        {"/dev/pts/4", "pts/4"},
        {"/tmp/bench/mfc1", "mfc1"},
        {"ttyS0", "ttyS0"},
        {"COMX", "COMX"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortShortName(c.port).toStdString(), c.shown) << c.port;
}

// An existing file this user may open and a missing path both give false. A file with all
// permissions removed gives true, also through a link; the check is skipped for root, who may open
// it anyway.
TEST_F(PortNames, AccessDeniedOnlyForAnExistingDeviceThisUserMayNotUse) {
    const QString open = Device("ttyUSB0");
    EXPECT_FALSE(PortAccessDenied(open));
    EXPECT_FALSE(PortAccessDenied(QDir(Dir.path()).filePath("missing")));
    if (geteuid() == 0)
        GTEST_SKIP() << "root may open any device";
    const QString closed = Device("ttyUSB1");
    QFile::setPermissions(closed, QFileDevice::Permissions());
    EXPECT_TRUE(PortAccessDenied(closed));
    EXPECT_TRUE(PortAccessDenied(Link("usb-x-if00-port0", closed)));
}

} // namespace
