/*
 * Tests the lifecycle of the emulator's ports. Each instrument gets a symbolic link to a
 * pseudo-terminal under /dev/pts, and Ports lists those links joined by colons in command-line
 * order. Stopping the emulator removes the links. Other tests reopen the same ports many times,
 * keep serving after the control input closes, and check that only a stale link is ever replaced.
 */
#include "SerialLine.h"
#include "common/EmulatorProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(EmulatorPorts, PortsLineSymlinksAndCleanExit) {
    TEmulatorProcess emu;
    ASSERT_TRUE(emu.Start({"--mfc", "mfc1", "--mfc", "mfc2,fullscale=500", "--pump", "pump"}))
        << emu.ErrorString().toStdString();
    const QStringList paths = {emu.Port("mfc1"), emu.Port("mfc2"), emu.Port("pump")};
    // The order is the command-line order: mfc1, mfc2, pump.
    EXPECT_EQ(emu.Ports(), paths.join(':'));
    for (const QString& path : paths) {
        const QFileInfo link(path);
        EXPECT_TRUE(link.isSymLink()) << path.toStdString();
        EXPECT_TRUE(link.symLinkTarget().startsWith("/dev/pts/")) << link.symLinkTarget().toStdString();
    }
    emu.Stop(); // SIGTERM
    for (const QString& path : paths)
        EXPECT_FALSE(QFileInfo(path).isSymLink()) << path.toStdString();
}

TEST(EmulatorPorts, ReopeningThePortManyTimes) {
    TEmulatorProcess emu;
    ASSERT_TRUE(emu.Start({"--mfc", "mfc1", "--pump", "pump"})) << emu.ErrorString().toStdString();
    // Each of the 40 rounds builds fresh line objects on the same ports and expects a full reply
    // every time.
    for (int i = 0; i < 40; ++i) {
        TSerialLine mfc;
        ASSERT_TRUE(mfc.Open(emu.Port("mfc1"), 19200)) << i;
        ASSERT_TRUE(mfc.Exchange("A\r", AlicatEnd).endsWith(" N2\r")) << i;
        TSerialLine pump;
        ASSERT_TRUE(pump.Open(emu.Port("pump"), 9600)) << i;
        ASSERT_EQ(pump.Exchange("/1?22\r", Psd4End), "/0`255\x03\r\n") << i;
    }
}

TEST(EmulatorPorts, KeepsRunningWhenStdinCloses) {
    TEmulatorProcess emu;
    ASSERT_TRUE(emu.Start({"--pump", "pump"})) << emu.ErrorString().toStdString();
    // Only the emulator's standard input is closed; the test then checks the pump is still served
    // and the process still runs.
    emu.CloseControlChannel();
    TSerialLine pump;
    ASSERT_TRUE(pump.Open(emu.Port("pump"), 9600));
    EXPECT_EQ(pump.Exchange("/1Q\r", Psd4End), "/0`\x03\r\n");
    EXPECT_TRUE(emu.IsRunning());
}

TEST(EmulatorPorts, ReplacesAStaleSymlinkButNoOtherFile) {
    // What an emulator that was killed leaves behind is taken over...
    QTemporaryDir dir;
    // The link points at a pseudo-terminal number that the test takes to be absent, like the link
    // a killed emulator leaves behind.
    ASSERT_TRUE(QFile::link("/dev/pts/99999", dir.filePath("pump")));
    TEmulatorProcess emu;
    ASSERT_TRUE(emu.Start({"--pump", dir.filePath("pump")})) << emu.ErrorString().toStdString();
    TSerialLine pump;
    ASSERT_TRUE(pump.Open(dir.filePath("pump"), 9600));
    EXPECT_EQ(pump.Exchange("/1Q\r", Psd4End), "/0`\x03\r\n");
    // ...but a file of someone else's is never replaced.
    QFile file(dir.filePath("notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TEmulatorProcess other;
    // A regular file at the port path makes the start fail, and the file is left as it was.
    EXPECT_FALSE(other.Start({"--pump", dir.filePath("notes.txt")}));
    EXPECT_TRUE(QFileInfo(dir.filePath("notes.txt")).isFile());
}

} // namespace
