/*
 * Tests of saving and loading a segment program through the fake view's file dialogs. SaveAnswer
 * and OpenAnswer hold the path the dialog returns, and an empty one means the dialog was
 * cancelled. Save writes the focused device's program to a file. Load replaces that program only
 * when the file parses; otherwise it leaves the program as it was and reports through a message
 * and the log. SetUp selects COMX.
 */
#include "CoreFixture.h"

#include <QFile>
#include <gtest/gtest.h>

class SegmentFiles : public TCoreFixture {
protected:
    void SetUp() override {
        Start();
        View.Select({QStringLiteral("COMX")});
    }
    // Writes the bytes as given, with no line-ending conversion, into the core's segment program
    // folder and returns the full path for OpenAnswer.
    QString WriteFile(const QString& name, const QByteArray& data) {
        const QString path = QDir(Core.Folders().SegmentPrograms()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }
    QString Program(const QString& port) {
        TDeviceInfo device;
        EXPECT_TRUE(Core.DevicesLocal().GetDeviceByPort(port, device));
        return device.SegmentProgram;
    }
};

TEST_F(SegmentFiles, SaveSuggestsANameAndWritesCrLfLines) {
    View.SaveAnswer = QDir(Core.Folders().SegmentPrograms()).filePath(QStringLiteral("mine"));
    Core.SaveSegmentProgramAs1Click();

    ASSERT_EQ(View.SaveRequests.size(), 1);
    const auto& request = View.SaveRequests.first();
    EXPECT_EQ(request.Folder, Core.Folders().SegmentPrograms());
    EXPECT_EQ(request.Filter, QStringLiteral("Text files (*.txt)|*.TXT"));
    // The suggested name is made from the clock's time and the port.
    EXPECT_EQ(request.SuggestedName, QStringLiteral("2024-07-31 14-05 COMX MFC.txt"));

    QFile saved(View.SaveAnswer + QStringLiteral(".txt")); // a name without extension gets one
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_TRUE(text.startsWith("1 100 Ramp\r\n2 100 Step Some_random_comment\r\n"));
    EXPECT_TRUE(text.endsWith("4 0 Ramp\r\n"));
    // The file has six lines, each ending in CR LF, the last one included.
    EXPECT_EQ(text.count("\r\n"), 6);
}

TEST_F(SegmentFiles, LoadedProgramReplacesTheFocusedDevicesProgram) {
    View.OpenAnswer = WriteFile(QStringLiteral("p.txt"), "  \r\n0 30 Step\n3 80 Ramp pre_mix\r\n\r\n");
    Core.LoadSegmentProgram2Click();
    // Blank lines around the program are dropped, but the inner separator stays as the file had
    // it, which here is LF and not CR LF.
    EXPECT_EQ(Program(QStringLiteral("COMX")), QStringLiteral("0 30 Step\n3 80 Ramp pre_mix"));
    EXPECT_NE(Program(QStringLiteral("COMY")), Program(QStringLiteral("COMX")));
    ASSERT_FALSE(View.Shown.isEmpty());
    EXPECT_EQ(View.Shown.last().COMPort, QStringLiteral("COMX"));
    EXPECT_TRUE(Messages.Messages().isEmpty());

    // A blank file is a program without segments.
    View.OpenAnswer = WriteFile(QStringLiteral("empty.txt"), " \r\n");
    Core.LoadSegmentProgram2Click();
    EXPECT_TRUE(Program(QStringLiteral("COMX")).isEmpty());
}

TEST_F(SegmentFiles, RefusedFilesLeaveTheProgramAlone) {
    const QString before = Program(QStringLiteral("COMX"));
    const struct {
        const char* Name;
        QByteArray Data;
        const char* Message;
    } cases[] = {
        {"bad type", "1 50 Stop\r\n", "Invalid S/R"},
        {"binary",
         QByteArray("\x7f"
                    "ELF\0\0\x01",
                    7),
         "Not a segment program file: "},
        {"stray text", QByteArray(300, '\xe9'), "Not a segment program file: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case writes to the same file name. Messages and the log are cleared first, so the
        // last entry belongs to this case.
        Messages.Clear();
        View.Log.clear();
        View.OpenAnswer = WriteFile(QStringLiteral("bad.txt"), c.Data);
        Core.LoadSegmentProgram2Click();
        ASSERT_FALSE(Messages.Messages().isEmpty());
        // A bad segment type gives "Invalid S/R", and content that is not text lines gives "Not a
        // segment program file: ". Either way the log ends with "Invalid segment program".
        EXPECT_TRUE(Messages.Messages().last().startsWith(QLatin1String(c.Message)));
        EXPECT_EQ(View.Log.last(), QStringLiteral("Invalid segment program"));
        EXPECT_EQ(Program(QStringLiteral("COMX")), before);
    }

    Messages.Clear();
    // A path with no file behind it is a read failure: it gives one message and no change.
    View.OpenAnswer = QDir(Dir.path()).filePath(QStringLiteral("missing.txt"));
    Core.LoadSegmentProgram2Click();
    ASSERT_EQ(Messages.Messages().size(), 1);
    EXPECT_TRUE(
        Messages.Messages().first().startsWith(QStringLiteral("Cannot read the segment program file ")));
    EXPECT_EQ(Program(QStringLiteral("COMX")), before);
}

TEST_F(SegmentFiles, CancelledDialogsAndMissingFocusChangeNothing) {
    const QString before = Program(QStringLiteral("COMX"));
    View.OpenAnswer.clear();
    Core.LoadSegmentProgram2Click();
    View.SaveAnswer.clear();
    Core.SaveSegmentProgramAs1Click();
    EXPECT_EQ(Program(QStringLiteral("COMX")), before);
    // With both dialogs cancelled, the program is unchanged and the folder stays empty, so no file
    // was written.
    EXPECT_TRUE(QDir(Core.Folders().SegmentPrograms()).isEmpty());

    // With no focused device, both clicks stop before any dialog and each logs why.
    View.Focused.clear();
    Core.LoadSegmentProgram2Click();
    Core.SaveSegmentProgramAs1Click();
    EXPECT_EQ(View.OpenRequests.size(), 1); // no dialog without a focused device
    EXPECT_EQ(View.SaveRequests.size(), 1);
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Cannot proceed: No valid device selected.")).size(), 2);
}
