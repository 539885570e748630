/*
 * Checks that a segment-program Stop and the window close each save a graph picture next to their
 * data log, with the same base name and a .png ending. Other saves, here an automatic save after
 * Start, take no picture. A failed picture save is logged with the picture's native path and the
 * view's error text.
 */
#include "CoreFixture.h"

#include <gtest/gtest.h>

// Every data log that ends a run (a Stop, the close) gets a picture of the graph beside it.
class GraphPicture : public TCoreFixture {
protected:
    void SetUp() override { Start(); }
    QString LogPath(const QString& Name) const { return QDir(Core.Folders().Logs()).filePath(Name); }
};

TEST_F(GraphPicture, StopAndCloseSaveThePictureUnderTheirDataLogsName) {
    // Without columns there would be no table to save, so no data log and no picture.
    Core.DataTableColumns(); // a table with something in it to save
    Core.ButtonSegmentProgramStopClick();
    Core.FormClose();
    ASSERT_EQ(LogFiles(), (QStringList{QStringLiteral("2024-07-31 14_05 log OnClose.txt"),
                                       QStringLiteral("2024-07-31 14_05 log StopSegmentsClick.txt")}));
    // Pictures are listed in the order the saves ran, Stop before close, whatever order the file
    // listing above uses.
    EXPECT_EQ(View.GraphPictures,
              (QStringList{LogPath(QStringLiteral("2024-07-31 14_05 log StopSegmentsClick.png")),
                           LogPath(QStringLiteral("2024-07-31 14_05 log OnClose.png"))}));
}

TEST_F(GraphPicture, OtherSavesTakeNoPictureAndAFailureSaysWhy) {
    Core.DataTableColumns();
    Core.ButtonSegmentProgramStartClick();
    Core.FlowDataSave(true, QStringLiteral("auto"));
    EXPECT_TRUE(View.GraphPictures.isEmpty());

    View.GraphPictureError = QStringLiteral("Permission denied");
    Core.ButtonSegmentProgramStopClick();
    const QString png =
        QDir::toNativeSeparators(LogPath(QStringLiteral("2024-07-31 14_05 log StopSegmentsClick.png")));
    // The view reports this error text. The core prefixes it with the picture path in native
    // separators, so the path has no forward slashes on Windows.
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Saving the graph picture failed")),
              QStringList{QStringLiteral("Saving the graph picture failed: ") + png +
                          QStringLiteral(": Permission denied")});
}
