#include "serial/ComPorts.h"

#include "common/LinkedNode.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ComPorts, ExtraPortsJoinTheSystemPortsSortedWithoutCase) {
    const QStringList ports =
        JoinComPorts({"ttyS0", "COM1", "", "ttyUSB0"}, "COM2:/tmp/emu/mfc1:: com10 :COM1:COM2");
    EXPECT_EQ(ports, (QStringList{"/tmp/emu/mfc1", "COM1", "com10", "COM2", "ttyS0", "ttyUSB0"}));
    EXPECT_EQ(JoinComPorts({"ttyS0"}, ""), QStringList{"ttyS0"});
}

// An extra port that is another name of a listed device (the emulator's link to a terminal the
// system also lists) would be asked twice in one search.
TEST(ComPorts, AnotherNameOfAListedDeviceIsNotListedAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(MakeLinkedNode(dir.path(), QStringLiteral("ttyUSB0"), QStringLiteral("mfc1")));
    const QString device = dir.filePath(QStringLiteral("ttyUSB0"));
    const QString link = dir.filePath(QStringLiteral("mfc1"));
    EXPECT_EQ(JoinComPorts({device}, QStringLiteral(" ") + link + QStringLiteral(" :COM1")),
              (QStringList{device, "COM1"}));
}

// The test main sets the switch: only the extra ports are listed, none of the machine's.
TEST(ComPorts, SwitchLimitsTheListToTheExtraPorts) {
    ASSERT_TRUE(OnlyExtraPorts());
    qputenv("PELORIX_EXTRA_PORTS", "/tmp/emu/pump:/tmp/emu/mfc1");
    const QStringList ports = ListComPorts();
    qputenv("PELORIX_EXTRA_PORTS", "");
    EXPECT_EQ(ports, (QStringList{"/tmp/emu/mfc1", "/tmp/emu/pump"}));
    EXPECT_TRUE(ListComPorts().isEmpty());
}

TEST(ComPorts, SwitchIsOnlyTheValueOne) {
    const QByteArray saved = qgetenv("PELORIX_ONLY_EXTRA_PORTS");
    for (const auto& [value, on] :
         {std::pair{"1", true}, {" 1 ", true}, {"0", false}, {"", false}, {"yes", false}}) {
        qputenv("PELORIX_ONLY_EXTRA_PORTS", value);
        EXPECT_EQ(OnlyExtraPorts(), on) << value;
    }
    qputenv("PELORIX_ONLY_EXTRA_PORTS", saved);
}

} // namespace
