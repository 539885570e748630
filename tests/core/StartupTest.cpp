/*
 * Tests the core's start-up path through the fixture's Core and its fake View. FormCreate starts a
 * one-second engine timer, fills the device table with two rows, creates the Logs and Segment
 * Programs folders under the fixture's temporary directory and logs where each one is. Separate
 * tests cover three more things: how TAppFolders picks a base folder, how GetSelectedDevice
 * resolves the focused port, and that configuring an unknown port fails without starting anything.
 * The fixture's Dir, View and Messages hold the state each test inspects.
 */
#include "CoreFixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

// Empty subclass, so each TEST_F gets a fresh Core, View, Dir and Messages from TCoreFixture.
class Startup : public TCoreFixture {};

TEST_F(Startup, WindowCreationListsTheDevicesAndMakesTheFolders) {
    Core.FormCreate();
    EXPECT_TRUE(Core.TimerEngine().isActive());
    EXPECT_EQ(Core.TimerEngine().interval(), 1000);
    // ASSERT stops the test before Rows[0] or Rows[1] is indexed if the table holds fewer than two
    // rows.
    ASSERT_EQ(View.Rows.size(), 2);
    EXPECT_EQ(View.Rows[0].Caption, QStringLiteral("COMX"));
    EXPECT_EQ(View.Rows[0].Cells, (QStringList{"Unknown", "Simulated", "MFC", "Virtual Demo"}));
    EXPECT_EQ(View.Rows[1].Caption, QStringLiteral("COMY"));

    const QString logs = QDir(Dir.path()).filePath(QStringLiteral("Logs"));
    const QString programs = QDir(Dir.path()).filePath(QStringLiteral("Segment Programs"));
    EXPECT_TRUE(QFileInfo(logs).isDir());
    EXPECT_TRUE(QFileInfo(programs).isDir());
    // The log must hold exactly these two lines in this order, with paths in the platform's
    // separators, so any extra start-up message fails the test.
    EXPECT_EQ(
        View.Log,
        (QStringList{QStringLiteral("Data logs are written to: ") + QDir::toNativeSeparators(logs),
                     QStringLiteral("Segment programs are kept in: ") + QDir::toNativeSeparators(programs)}));

    // A second start leaves existing folders and their files alone.
    QFile kept(QDir(programs).filePath(QStringLiteral("kept.txt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    TFakeCoreView otherView;
    // A second TCore over the same directory acts as a restart. Its FormCreate must find the
    // folders already there and leave kept.txt in place.
    TCore second(otherView, Dir.path());
    second.FormCreate();
    EXPECT_TRUE(kept.exists());
}

TEST(AppFolders, LieBesideTheProgramWhenThatIsWritable) {
    const QString programFolder = QCoreApplication::applicationDirPath();
    // Skipped rather than failed when the test program's folder is read-only, because then a
    // different base is expected.
    if (!QFileInfo(programFolder).isWritable())
        GTEST_SKIP() << "the test program's folder is not writable here";
    EXPECT_EQ(TAppFolders().Base(), programFolder);
    EXPECT_EQ(TAppFolders().Logs(), QDir(programFolder).filePath(QStringLiteral("Logs")));
    EXPECT_FALSE(TAppFolders().InUserDataFolder());
}

TEST(AppFolders, AnInstalledProgramKeepsItsFoldersInTheUsersDataFolder) {
    QTemporaryDir program;
    const QString user = QStringLiteral("/home/someone/.local/share/Pelorix");
    // ChooseBaseFolder(programFolder, userFolder) keeps a writable program folder. Installed
    // system folders fall back to the user folder.
    EXPECT_EQ(TAppFolders::ChooseBaseFolder(program.path(), user), program.path());
    // Root may write into /usr/bin, but an installed program's folder is no place for data.
    for (const char* installed : {"/usr/bin", "/usr/local/bin", "/opt/pelorix/bin", "/bin"})
        EXPECT_EQ(TAppFolders::ChooseBaseFolder(QString::fromLatin1(installed), user), user) << installed;
    // A folder that does not exist falls back too, even when its parent is writable.
    EXPECT_EQ(TAppFolders::ChooseBaseFolder(QDir(program.path()).filePath("missing"), user), user);
    // The system-folder check is not a plain text prefix test: "/usrlocal/bin" only shares letters
    // with /usr.
    EXPECT_FALSE(TAppFolders::IsSystemFolder(QStringLiteral("/usrlocal/bin")));
}

TEST_F(Startup, TheFocusedDeviceIsLookedUpByItsPort) {
    TDeviceInfo device;
    // With nothing focused, the lookup fails and logs exactly one message.
    EXPECT_FALSE(Core.GetSelectedDevice(device));
    EXPECT_EQ(View.Log, QStringList{QStringLiteral("Cannot proceed: No valid device selected.")});

    View.Focused = QStringLiteral("COM99");
    EXPECT_FALSE(Core.GetSelectedDevice(device));
    EXPECT_EQ(View.Log.size(), 1); // a port that is not in the table: no message

    // A port that is in the table fills device with that row's data.
    View.Focused = QStringLiteral("COMY");
    ASSERT_TRUE(Core.GetSelectedDevice(device));
    EXPECT_EQ(device.COMPort, QStringLiteral("COMY"));
}

// Both calls reject COM99, and each posts the same failure message once. No device counts as
// configured and no live LED is shown.
TEST_F(Startup, ConfiguringAPortThatIsNotInTheTableStartsNoThread) {
    TDeviceSettings settings;
    settings.FluidID = 8;
    settings.SyringeSizeµL = 12.5;
    EXPECT_FALSE(Core.ConfigureDevice(QStringLiteral("COM99"), settings));
    EXPECT_FALSE(Core.ApplyConfiguration(QStringLiteral("COM99")));
    EXPECT_EQ(Core.DevicesLocal().ConfiguredCount(), 0);
    EXPECT_EQ(View.LiveLedCount(), 0);
    EXPECT_EQ(Messages.Messages(), QStringList(2, QStringLiteral("Saving device configuration failed")));
}
