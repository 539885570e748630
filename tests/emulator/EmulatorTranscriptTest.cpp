/*
 * Tests the emulator's transcript.txt, which holds one line per received frame or sent reply. Each
 * line starts with milliseconds since the start, followed by the port path, RX or TX, and the
 * bytes with control characters and backslashes escaped. It also checks that the support class
 * reads frames back unescaped per instrument, that ClearTranscript drops earlier entries, and that
 * UnescapeTranscriptBytes reverses every escape.
 */
#include "SerialLine.h"
#include "common/EmulatorProcess.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Splitting on '\n' leaves an empty last element after the final line feed, so four lines give
// five entries.
QList<QByteArray> TranscriptLines(const TEmulatorProcess& emu) {
    QFile file(emu.Folder() + "/transcript.txt");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().split('\n');
}

TEST(EmulatorTranscript, OneEscapedLinePerFrameAndReply) {
    TEmulatorProcess emu;
    ASSERT_TRUE(emu.Start({"--mfc", "mfc1", "--pump", "pump"})) << emu.ErrorString().toStdString();
    TSerialLine mfc, pump;
    ASSERT_TRUE(mfc.Open(emu.Port("mfc1"), 19200));
    ASSERT_TRUE(pump.Open(emu.Port("pump"), 9600));
    ASSERT_EQ(pump.Exchange("/1?22\r", Psd4End), "/0`255\x03\r\n");
    // The request is A, a backslash and a CR. It is unknown to the controller, so the reply is "A
    // ?".
    ASSERT_EQ(mfc.Exchange("A\\\r", AlicatEnd), "A ?\r");

    const QList<QByteArray> lines = TranscriptLines(emu);
    ASSERT_EQ(lines.size(), 5) << "four lines, each ending in a line feed";
    const QByteArray pumpPath = emu.Port("pump").toLocal8Bit();
    const QByteArray mfcPath = emu.Port("mfc1").toLocal8Bit();
    EXPECT_TRUE(lines[0].endsWith(' ' + pumpPath + " RX /1?22\\r")) << lines[0].constData();
    EXPECT_TRUE(lines[1].endsWith(' ' + pumpPath + " TX /0`255\\x03\\r\\n")) << lines[1].constData();
    // In the transcript the backslash is doubled and the CR becomes \r.
    EXPECT_TRUE(lines[2].endsWith(' ' + mfcPath + " RX A\\\\\\r")) << lines[2].constData();
    EXPECT_TRUE(lines[3].endsWith(' ' + mfcPath + " TX A ?\\r")) << lines[3].constData();

    // Milliseconds since the start, never going back.
    qint64 previous = -1;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // The timestamp is everything before the first space.
        const qint64 ms = lines[i].left(lines[i].indexOf(' ')).toLongLong(&ok);
        EXPECT_TRUE(ok) << lines[i].constData();
        EXPECT_GE(ms, previous);
        previous = ms;
    }

    // The support class gives the frames back unescaped, per instrument.
    EXPECT_EQ(emu.Received("pump"), QStringList({"/1?22\r"}));
    EXPECT_EQ(emu.Sent("pump"), QStringList({"/0`255\x03\r\n"}));
    EXPECT_EQ(emu.Received("mfc1"), QStringList({"A\\\r"}));
}

TEST(EmulatorTranscript, ClearTranscriptShowsOnlyLaterFrames) {
    TEmulatorProcess emu;
    ASSERT_TRUE(emu.Start({"--mfc", "mfc1"})) << emu.ErrorString().toStdString();
    TSerialLine mfc;
    ASSERT_TRUE(mfc.Open(emu.Port("mfc1"), 19200));
    mfc.Exchange("AG 6\r", AlicatEnd);
    // Waiting until the reply is recorded keeps the clear from racing with the emulator's write of
    // the earlier entry.
    ASSERT_TRUE(emu.WaitForSent("mfc1", 1));
    emu.ClearTranscript();
    EXPECT_TRUE(emu.Received("mfc1").isEmpty());
    mfc.Exchange("A\r", AlicatEnd);
    ASSERT_TRUE(emu.WaitForSent("mfc1", 1));
    EXPECT_EQ(emu.Received("mfc1"), QStringList({"A\r"}));
}

TEST(EmulatorTranscript, UnescapeUndoesEveryEscape) {
    // The length is given explicitly: ten bytes, including the raw 0x03, 0x7f and 0xe0. The
    // escaped form writes each of these as \xNN, while letters and the space stay as they are.
    const QByteArray raw("a\\b\r\n\x03\x7f\xe0 z", 10);
    EXPECT_EQ(UnescapeTranscriptBytes("a\\\\b\\r\\n\\x03\\x7f\\xe0 z"), raw);
}

} // namespace
