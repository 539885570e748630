/*
 * Tests the text data log: FlowDataSave writes the whole data table into the logs folder under a
 * name made of the local minute and a reason, with periodic "auto" saves at most once a minute and
 * forced saves in files of their own. Failed writes go to the view's log, not to the operator. The
 * table is filled through DataTableColumns alone, four lines per call.
 */
#include "CoreFixture.h"

#include <QFile>
#include <gtest/gtest.h>

// The data table is filled through the header call so that these tests need no device.
class DataLog : public TCoreFixture {
protected:
    void SetUp() override { Start(); }
};

TEST_F(DataLog, AnEmptyTableWritesNoFileNotEvenWhenForced) {
    Core.FlowDataSave(false, QStringLiteral("auto"));
    // Even a forced save of an empty table returns an empty name and writes nothing.
    EXPECT_EQ(Core.FlowDataSave(true, QStringLiteral("SearchDevicesClick")), QString());
    EXPECT_EQ(Core.FlowDataSave(true, QStringLiteral("OnClose")), QString());
    EXPECT_TRUE(LogFiles().isEmpty());
}

TEST_F(DataLog, OneSaveAMinuteTheNewFileHoldingTheWholeTableAndReplacingThePrevious) {
    Core.DataTableColumns();
    Core.FlowDataSave(false, QStringLiteral("auto")); // the first save of a run is due at once
    const QString first = QStringLiteral("2024-07-31 14_05 log auto.txt");
    ASSERT_EQ(LogFiles(), QStringList{first});
    const QByteArray firstText = LogFile(first);
    EXPECT_EQ(firstText.count("\r\n"), 4);

    // Thirty seconds after the first save is still inside the minute, so the auto save writes
    // nothing.
    Clock.AdvanceSeconds(30);
    Core.DataTableColumns();
    Core.FlowDataSave(false, QStringLiteral("auto")); // not a minute yet
    EXPECT_EQ(LogFiles().size(), 1);

    // Sixty-one seconds in all crosses the minute: the 14:06 file holds both header blocks, eight
    // lines, and the 14:05 file is gone.
    Clock.AdvanceSeconds(31);
    Core.FlowDataSave(false, QStringLiteral("auto"));
    const QString second = QStringLiteral("2024-07-31 14_06 log auto.txt");
    ASSERT_EQ(LogFiles(), (QStringList{second}));
    const QByteArray secondText = LogFile(second);
    EXPECT_TRUE(secondText.startsWith(firstText));
    EXPECT_EQ(secondText.count("\r\n"), 8);
    EXPECT_EQ(Core.MemoData().FileText(), secondText);
}

TEST_F(DataLog, ForcedSavesOfOneMinuteKeepTheirSuffixes) {
    Core.DataTableColumns();
    Core.FlowDataSave(true, QStringLiteral("StartSegmentsClick"));
    Clock.AdvanceSeconds(20);
    Core.FlowDataSave(true, QStringLiteral("StopSegmentsClick"));
    EXPECT_EQ(LogFiles(), (QStringList{QStringLiteral("2024-07-31 14_05 log StartSegmentsClick.txt"),
                                       QStringLiteral("2024-07-31 14_05 log StopSegmentsClick.txt")}));
    // A forced save restarts the minute of the automatic one.
    Clock.AdvanceSeconds(30);
    // Thirty seconds after the last forced save is under a minute, so no auto file appears.
    Core.FlowDataSave(false, QStringLiteral("auto"));
    EXPECT_EQ(LogFiles().size(), 2);
}

TEST_F(DataLog, AFailedWriteIsLoggedAndTheRunGoesOn) {
    // A plain file where the folder should be.
    ASSERT_TRUE(QDir(Core.Folders().Logs()).removeRecursively());
    QFile blocker(Core.Folders().Logs());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Core.DataTableColumns();
    Core.FlowDataSave(false, QStringLiteral("auto"));
    // The failure line names the file that could not be written.
    const QStringList failures = View.LogStartingWith(QStringLiteral("Saving the data log failed: "));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().contains(QStringLiteral("2024-07-31 14_05 log auto.txt")));

    // Retried a minute later, not on every tick.
    Clock.AdvanceSeconds(10);
    Core.FlowDataSave(false, QStringLiteral("auto"));
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Saving the data log failed: ")).size(), 1);
    // Seventy seconds after the first attempt the minute is over, so a second failure line
    // appears.
    Clock.AdvanceSeconds(60);
    Core.FlowDataSave(false, QStringLiteral("auto"));
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Saving the data log failed: ")).size(), 2);
    // The failures are logged only, with no message for the operator.
    EXPECT_TRUE(Messages.Messages().isEmpty());
}
