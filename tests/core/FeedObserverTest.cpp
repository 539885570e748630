#include "CoreFixture.h"

#include <gtest/gtest.h>

// What the core tells a live feed: rows as written, log lines with the device they name, and
// the device table whenever a status in it changed.
// Outside an anonymous namespace: the fixture holds one, and batched builds refuse that.
class TRecordingFeed : public TFeedObserver {
public:
    int Started = 0;
    int Stopped = 0;
    QList<TFeedRow> Rows;
    QList<TFeedEvent> Events;
    QList<QList<TFeedDevice>> Devices;

    void FeedStarted() override { ++Started; }
    void FeedStopped() override { ++Stopped; }
    void RowWritten(const TFeedRow& Row) override { Rows.append(Row); }
    void LogLine(const TFeedEvent& Event) override { Events.append(Event); }
    void DevicesChanged(const QList<TFeedDevice>& List) override { Devices.append(List); }
};

class FeedObserver : public TCoreFixture {
protected:
    void SetUp() override {
        Core.SetFeed(&Feed);
        Start();
    }
    // The window hands every log-pane line to the core, time stamp in front.
    void PaneLine(const QString& Text) {
        Core.EventLogAppend(QStringLiteral("14:05:00:000 ") + Text + u'\n');
    }

    TRecordingFeed Feed;
};

TEST_F(FeedObserver, ARowCarriesEachConfiguredDeviceWithItsValueSetpointAndState) {
    TMFCThread* x = AttachIdleMFCThread(QStringLiteral("COMX"));
    ShowGrams(QStringLiteral("COMX"));
    Row(QStringLiteral("COMX")).FluidID = 8;
    Row(QStringLiteral("COMX")).ControlMode = dcmDirect;
    Row(QStringLiteral("COMX")).Setpoint_pct = 40;
    Frame(x, 32000, 1.0);
    Core.TimerEngineTimer();

    ASSERT_EQ(Feed.Rows.size(), 1);
    EXPECT_DOUBLE_EQ(Feed.Rows[0].Time, Now());
    ASSERT_EQ(Feed.Rows[0].Devices.size(), 1); // COMY has no worker: not in the row
    const TFeedDevice& cell = Feed.Rows[0].Devices[0];
    EXPECT_EQ(cell.Port, QStringLiteral("COMX"));
    EXPECT_EQ(cell.Fluid, QStringLiteral("N2"));
    EXPECT_EQ(cell.Mode, dcmDirect);
    EXPECT_EQ(cell.State, csAnswering);
    ASSERT_TRUE(cell.Value.has_value());
    EXPECT_DOUBLE_EQ(*cell.Value, 0.5);
    EXPECT_EQ(cell.Unit, QStringLiteral("g/min"));
    ASSERT_TRUE(cell.Setpoint_pct.has_value());
    EXPECT_DOUBLE_EQ(*cell.Setpoint_pct, 40);

    // No row due (3 s not passed): nothing more goes out.
    Frame(x, 32000, 1.0);
    Core.TimerEngineTimer();
    EXPECT_EQ(Feed.Rows.size(), 1);
}

// The feed's row is the table's row: a device without fresh data is in it, with no value.
TEST_F(FeedObserver, ADeviceWithoutFreshDataIsInTheRowWithoutValue) {
    TMFCThread* x = AttachIdleMFCThread(QStringLiteral("COMX"));
    TMFCThread* y = AttachIdleMFCThread(QStringLiteral("COMY"));
    ShowGrams(QStringLiteral("COMX"));
    ShowGrams(QStringLiteral("COMY"));
    Frame(x, 32000, 1.0);
    Frame(y, 32000, 1.0);
    Core.TimerEngineTimer();
    ASSERT_EQ(Feed.Rows.size(), 1);

    y->GUIIn.CommState = csNoReply;
    for (int tick = 0; tick < 4; ++tick) {
        Clock.AdvanceSeconds(1);
        Frame(x, 32000, 1.0);
        Core.TimerEngineTimer();
    }
    ASSERT_EQ(Feed.Rows.size(), 2);
    const TFeedRow& row = Feed.Rows.last();
    ASSERT_EQ(row.Devices.size(), 2);
    EXPECT_TRUE(row.Devices[0].Value.has_value());
    EXPECT_EQ(row.Devices[1].Port, QStringLiteral("COMY"));
    EXPECT_FALSE(row.Devices[1].Value.has_value());
    EXPECT_EQ(row.Devices[1].State, csNoReply);
}

TEST_F(FeedObserver, DevicesGoOutAtStartAndAgainOnlyWhenAStatusChanged) {
    ASSERT_EQ(Feed.Started, 1);
    ASSERT_EQ(Feed.Devices.size(), 1);
    EXPECT_EQ(Feed.Devices[0].size(), 2);
    EXPECT_FALSE(Feed.Devices[0][0].Configured);

    Core.TimerEngineTimer();
    EXPECT_EQ(Feed.Devices.size(), 1) << "nothing changed";

    TMFCThread* x = AttachIdleMFCThread(QStringLiteral("COMX"));
    Core.TimerEngineTimer();
    ASSERT_EQ(Feed.Devices.size(), 2);
    EXPECT_TRUE(Feed.Devices[1][0].Configured);
    EXPECT_FALSE(Feed.Devices[1][0].Setpoint_pct.has_value()) << "idle: no wanted setpoint";

    x->GUIIn.CommState = csNoReply;
    x->GUIIn.IsTerminated = true; // never started: nothing to wait for at the close
    Core.TimerEngineTimer();
    ASSERT_EQ(Feed.Devices.size(), 3);
    EXPECT_EQ(Feed.Devices[2][0].State, csNoReply);

    Core.FormClose();
    EXPECT_EQ(Feed.Stopped, 1);
    EXPECT_FALSE(Feed.Devices.last()[0].Configured) << "closing unconfigures every device";
}

TEST_F(FeedObserver, LogLinesGoOutWithoutTheirTimeStampAndWithTheDeviceTheyName) {
    Row(QStringLiteral("COMY")).COMPort = QStringLiteral("COMY1");
    TDeviceInfo extra = Device(QStringLiteral("COMX"));
    extra.COMPort = QStringLiteral("COMY");
    Core.MutableDevicesLocal().Append(extra);
    Feed.Events.clear();

    PaneLine(QStringLiteral("Full scale of MFC on COMY1: 500 ml/min"));
    PaneLine(QStringLiteral("Data logs are written to: /tmp"));
    Core.EventLogAppend(QStringLiteral("14:05:01:000 first\n\n14:05:02:000 COMX no reply\n"));

    ASSERT_EQ(Feed.Events.size(), 4);
    EXPECT_EQ(Feed.Events[0].Text, QStringLiteral("Full scale of MFC on COMY1: 500 ml/min"));
    EXPECT_EQ(Feed.Events[0].Port, QStringLiteral("COMY1")) << "the longer name at the same place";
    EXPECT_TRUE(Feed.Events[1].Port.isEmpty());
    EXPECT_EQ(Feed.Events[2].Text, QStringLiteral("first"));
    EXPECT_EQ(Feed.Events[3].Port, QStringLiteral("COMX"));
    EXPECT_DOUBLE_EQ(Feed.Events[3].Time, Now());
}
