/*
 * Runs the MQTT feed end to end against a broker of each test's own, read with the real
 * mosquitto_sub client through TSubscriber. The publisher is driven either directly or through the
 * core of TCoreFixture, using a simulated controller and the fixture's clock. Every publisher log
 * line is collected in Reports, and the tests wait on those lines to learn that a connection came
 * up, was lost or was refused. Settings reads the broker's port, so it is only meaningful after
 * Broker.Start. The destructor clears the core's feed pointer.
 */
#include "Broker.h"
#include "common/WaitUntil.h"
#include "core/CoreFixture.h"
#include "feed/MqttPublisher.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

// The feed against a real broker of the test's own, read with the real command-line client.
class MqttFeed : public TCoreFixture {
protected:
    // The upper bound for each single wait on the broker, the client or the publisher.
    static constexpr int Wait_ms = 15000;
    const QString Prefix = QStringLiteral("test/bench");

    // The broker's folder is created here because TBroker::Start writes its configuration and data
    // into it.
    MqttFeed() : Broker(Dir.filePath(QStringLiteral("broker"))) {
        QDir(Dir.path()).mkpath(QStringLiteral("broker"));
    }
    ~MqttFeed() override { Core.SetFeed(nullptr); }

    // Capacity is the publisher's queue size; every log line it writes is appended to Reports.
    std::unique_ptr<TMqttPublisher> MakePublisher(int Capacity = TMqttPublisher::DefaultQueueCapacity) {
        auto publisher = std::make_unique<TMqttPublisher>(Capacity);
        publisher->SetLog([this](const QString& Text) { Reports.append(Text); });
        return publisher;
    }
    TFeedSettings Settings() const {
        TFeedSettings settings;
        settings.Enabled = true;
        settings.Host = QStringLiteral("127.0.0.1");
        // The port is 0 until the broker has started once.
        settings.Port = Broker.Port();
        settings.ClientId = QStringLiteral("pelorix-test");
        settings.TopicPrefix = Prefix;
        return settings;
    }
    // True once any report line contains Part.
    bool WaitForReport(const QString& Part, int TimeoutMs = Wait_ms) {
        return WaitUntil([&] { return !Reports.filter(Part).isEmpty(); }, TimeoutMs);
    }
    // For example, Topic("rows") gives "test/bench/rows".
    QString Topic(const QString& Rest) const { return Prefix + u'/' + Rest; }
    // The configured simulated controller COMX, driven directly at 40 %.
    TMFCThread* RunCOMX() {
        TMFCThread* thread = AttachIdleMFCThread(QStringLiteral("COMX"));
        ShowGrams(QStringLiteral("COMX"));
        Row(QStringLiteral("COMX")).FluidID = 8;
        Row(QStringLiteral("COMX")).ControlMode = dcmDirect;
        Row(QStringLiteral("COMX")).Setpoint_pct = 40;
        return thread;
    }
    // One engine tick 3.5 s after the last one, with a fresh frame: a data row is written.
    void RowTick(TMFCThread* Thread) {
        // The 3.5 s step combined with a fresh frame makes this engine tick write a data row;
        // DataRows counts those rows.
        Clock.AdvanceSeconds(3.5);
        Frame(Thread, 32000, 1.0);
        Core.TimerEngineTimer();
    }
    int DataRows() const {
        int rows = 0;
        // Lines beginning with '-' are not counted as data rows.
        for (const QString& line : Core.MemoData().Lines())
            rows += line.startsWith(QLatin1Char('-')) ? 0 : 1;
        return rows;
    }

    TBroker Broker;
    QStringList Reports;
};

// The subscriber starts before the publisher, so it sees every message. The retained online state
// and the status of COMY come once the connection report is seen.
TEST_F(MqttFeed, RowsEventsAndRetainedStatusArriveWithTheDocumentedSchema) {
    ASSERT_TRUE(Broker.Start()) << qPrintable(Broker.Error());
    TSubscriber subscriber;
    ASSERT_TRUE(subscriber.Start(Broker.Port(), Prefix + QStringLiteral("/#"), QStringLiteral("sub1")))
        << qPrintable(subscriber.Error());
    auto publisher = MakePublisher();
    publisher->Apply(Settings());
    Core.SetFeed(publisher.get());
    Start();
    ASSERT_TRUE(WaitForReport(QStringLiteral("MQTT: connected to broker 127.0.0.1:%1").arg(Broker.Port())))
        << qPrintable(Reports.join('\n'));

    const auto online = subscriber.WaitFor(Topic(QStringLiteral("online")), Wait_ms);
    ASSERT_TRUE(online);
    EXPECT_EQ(online->Json()[QStringLiteral("state")].toString(), QStringLiteral("online"));
    ASSERT_TRUE(subscriber.WaitFor(Topic(QStringLiteral("status/COMY")), Wait_ms));

    TMFCThread* x = RunCOMX();
    RowTick(x);
    // The time stamp at the front of the log line must be gone from the event text, and the
    // event's port must be COMX.
    Core.EventLogAppend(QStringLiteral("14:05:03:500 Set device:COMX to flow:40 %\n"));
    ASSERT_TRUE(subscriber.WaitForCount(Topic(QStringLiteral("rows")), 1, Wait_ms));
    const QJsonObject row = subscriber.On(Topic(QStringLiteral("rows"))).first().Json();
    EXPECT_TRUE(row[QStringLiteral("time")].toString().startsWith(QStringLiteral("2024-07-31T14:05:03.500")))
        << qPrintable(row[QStringLiteral("time")].toString());
    const QJsonArray devices = row[QStringLiteral("devices")].toArray();
    ASSERT_EQ(devices.size(), 1);
    const QJsonObject comx = devices[0].toObject();
    EXPECT_EQ(comx[QStringLiteral("device")].toString(), QStringLiteral("COMX"));
    EXPECT_EQ(comx[QStringLiteral("fluid")].toString(), QStringLiteral("N2"));
    EXPECT_EQ(comx[QStringLiteral("flow")].toDouble(), 0.5);
    EXPECT_EQ(comx[QStringLiteral("unit")].toString(), QStringLiteral("g/min"));
    EXPECT_EQ(comx[QStringLiteral("setpoint_pct")].toDouble(), 40);
    EXPECT_EQ(comx[QStringLiteral("state")].toString(), QStringLiteral("answering"));

    ASSERT_TRUE(WaitUntil(
        [&] {
            // The 10 ms wait only pulls new lines in; the outer WaitUntil decides when to stop.
            subscriber.WaitForCount(Topic(QStringLiteral("events")), 1, 10);
            for (const TReceived& event : subscriber.On(Topic(QStringLiteral("events")))) {
                if (event.Json()[QStringLiteral("text")].toString() ==
                    QStringLiteral("Set device:COMX to flow:40 %"))
                    return event.Json()[QStringLiteral("port")].toString() == QStringLiteral("COMX");
            }
            return false;
        },
        Wait_ms));

    // The status of COMX went out again once it changed (configured, direct, full scale known).
    ASSERT_TRUE(WaitUntil(
        [&] {
            subscriber.WaitForCount(Topic(QStringLiteral("status/COMX")), 2, 10);
            const QList<TReceived> status = subscriber.On(Topic(QStringLiteral("status/COMX")));
            return !status.isEmpty() && status.last().Json()[QStringLiteral("configured")].toBool() &&
                   status.last().Json()[QStringLiteral("mode")].toString() == QStringLiteral("direct");
        },
        Wait_ms));

    // A dashboard that starts later sees the retained status and the online state at once.
    TSubscriber late;
    // A client with a new session name gets the retained COMX status right after subscribing.
    ASSERT_TRUE(late.Start(Broker.Port(), Prefix + QStringLiteral("/status/#"), QStringLiteral("late")));
    const auto retained = late.WaitFor(Topic(QStringLiteral("status/COMX")), Wait_ms);
    ASSERT_TRUE(retained);
    EXPECT_EQ(retained->Json()[QStringLiteral("full_scale_unit")].toString(), QStringLiteral("ml/min"));

    // Read only: the publisher subscribed to nothing.
    EXPECT_FALSE(Broker.Log().contains(QStringLiteral("Received SUBSCRIBE from pelorix-test")));

    // Closing says "offline" itself, with its time.
    x->GUIIn.IsTerminated = true;
    Core.FormClose();
    ASSERT_TRUE(WaitUntil(
        [&] {
            subscriber.WaitForCount(Topic(QStringLiteral("online")), 2, 10);
            const QList<TReceived> states = subscriber.On(Topic(QStringLiteral("online")));
            return states.last().Json()[QStringLiteral("state")].toString() == QStringLiteral("offline") &&
                   states.last().Json().contains(QStringLiteral("time"));
        },
        Wait_ms));
    EXPECT_FALSE(subscriber.On(Topic(QStringLiteral("status/COMX")))
                     .last()
                     .Json()[QStringLiteral("configured")]
                     .toBool())
        << "the status at the close goes out before offline";
}

// Runs a separate program named by PELORIX_FEED_PROBE, because a will is only sent when a client
// goes away without disconnecting.
TEST_F(MqttFeed, AKilledProgramIsShownOfflineByItsLastWill) {
    ASSERT_TRUE(Broker.Start()) << qPrintable(Broker.Error());
    TChildProcess program;
    ASSERT_TRUE(program.Start(qEnvironmentVariable("PELORIX_FEED_PROBE"),
                              {QStringLiteral("--mqtt-host"), QStringLiteral("127.0.0.1"),
                               QStringLiteral("--mqtt-port"), QString::number(Broker.Port()),
                               QStringLiteral("--mqtt-prefix"), Prefix},
                              5000))
        << qPrintable(program.ErrorString());
    QByteArray line;
    // The loop body is empty: it reads lines until the connect report arrives or none comes within
    // Wait_ms.
    while (program.ReadLine(line, Wait_ms) && !line.contains("connected to broker")) {
    }
    ASSERT_TRUE(line.contains("connected to broker")) << line.constData();
    TSubscriber subscriber;
    ASSERT_TRUE(subscriber.Start(Broker.Port(), Topic(QStringLiteral("online")), QStringLiteral("watch")));
    ASSERT_TRUE(subscriber.WaitFor(Topic(QStringLiteral("online")), Wait_ms));
    EXPECT_EQ(
        subscriber.On(Topic(QStringLiteral("online"))).last().Json()[QStringLiteral("state")].toString(),
        QStringLiteral("online"));

    program.Stop(); // ends it without a word to the broker, as a crash would
    // The second message on the online topic is the will the broker sends for the lost client:
    // state only, no time.
    ASSERT_TRUE(subscriber.WaitForCount(Topic(QStringLiteral("online")), 2, Wait_ms));
    EXPECT_EQ(subscriber.On(Topic(QStringLiteral("online"))).last().Json(),
              (QJsonObject{{QStringLiteral("state"), QStringLiteral("offline")}}));
}

// One row is received, then the subscriber and the broker stop. The five rows written meanwhile
// must still be logged (1 + 5 = 6).
TEST_F(MqttFeed, ABrokerStoppedMidRunCostsNoDataRowAndIsReportedAndPublishingResumes) {
    ASSERT_TRUE(Broker.Start()) << qPrintable(Broker.Error());
    TSubscriber subscriber;
    ASSERT_TRUE(subscriber.Start(Broker.Port(), Topic(QStringLiteral("rows")), QStringLiteral("rows")));
    auto publisher = MakePublisher();
    publisher->Apply(Settings());
    Core.SetFeed(publisher.get());
    Start();
    TMFCThread* x = RunCOMX();
    RowTick(x);
    ASSERT_TRUE(subscriber.WaitForCount(Topic(QStringLiteral("rows")), 1, Wait_ms));
    subscriber.Stop(); // its session stays with the broker and collects what comes meanwhile

    Broker.Stop();
    ASSERT_TRUE(WaitForReport(QStringLiteral("lost"))) << qPrintable(Reports.join('\n'));
    for (int i = 0; i < 5; ++i)
        RowTick(x);
    EXPECT_EQ(DataRows(), 6) << "every row on schedule while the broker is away";

    // The restarted broker keeps the same port and its stored sessions, so the publisher
    // reconnects and the "rows" session collects the queued rows.
    ASSERT_TRUE(Broker.Start()) << qPrintable(Broker.Error());
    ASSERT_TRUE(WaitForReport(QStringLiteral("is back"))) << qPrintable(Reports.join('\n'));
    RowTick(x);
    ASSERT_TRUE(subscriber.Start(Broker.Port(), Topic(QStringLiteral("rows")), QStringLiteral("rows")));
    // The rows written while the broker was away went out once it was back, then the new one.
    ASSERT_TRUE(subscriber.WaitForCount(Topic(QStringLiteral("rows")), 7, Wait_ms))
        << subscriber.On(Topic(QStringLiteral("rows"))).size();
    QStringList times;
    for (const TReceived& received : subscriber.On(Topic(QStringLiteral("rows"))))
        times.append(received.Json()[QStringLiteral("time")].toString());
    // Duplicates are removed so that a row delivered twice at QoS 1 does not count, and the test
    // still needs 7 different times.
    times.removeDuplicates();
    EXPECT_EQ(times.size(), 7);
    EXPECT_EQ(Reports.filter(QStringLiteral("lost")).size(), 1);
    EXPECT_EQ(Reports.filter(QStringLiteral("is back")).size(), 1) << qPrintable(Reports.join(u'\n'));
}

// The subscriber's session is created first so the broker keeps its rows; then the broker stops,
// and the publisher, with a queue of 3, cannot connect.
TEST_F(MqttFeed, AFullQueueDropsTheOldestAndTheReturnSaysHowMany) {
    ASSERT_TRUE(Broker.Start()) << qPrintable(Broker.Error());
    TSubscriber subscriber; // a session that collects while it is away
    ASSERT_TRUE(subscriber.Start(Broker.Port(), Topic(QStringLiteral("rows")), QStringLiteral("rows")));
    subscriber.Stop();
    Broker.Stop();

    auto publisher = MakePublisher(3);
    publisher->Apply(Settings());
    ASSERT_TRUE(WaitForReport(QStringLiteral("cannot connect"))) << qPrintable(Reports.join('\n'));
    // Ten rows into a queue of three: 10 - 3 = 7 are dropped, the oldest first, and the reconnect
    // report must state the 7.
    for (int i = 1; i <= 10; ++i)
        publisher->RowWritten({Now() + i / SecondsPerDay, {}});
    EXPECT_EQ(publisher->DroppedCount(), 7u);

    ASSERT_TRUE(Broker.Start());
    ASSERT_TRUE(WaitForReport(
        QStringLiteral("connected to broker 127.0.0.1:%1; 7 messages were dropped while it was away")
            .arg(Broker.Port())))
        << qPrintable(Reports.join('\n'));
    ASSERT_TRUE(subscriber.Start(Broker.Port(), Topic(QStringLiteral("rows")), QStringLiteral("rows")));
    ASSERT_TRUE(subscriber.WaitForCount(Topic(QStringLiteral("rows")), 3, Wait_ms))
        << qPrintable(Broker.Log());
    EXPECT_TRUE(subscriber.On(Topic(QStringLiteral("rows")))
                    .first()
                    .Json()[QStringLiteral("time")]
                    .toString()
                    .contains(QStringLiteral("14:05:08")))
        << "the newest three: seconds 8, 9, 10";
    EXPECT_EQ(Reports.filter(QStringLiteral("cannot connect")).size(), 1) << "the same failure is said once";
}

// mosquitto_passwd writes a password file, and giving it to the broker turns off anonymous login.
TEST_F(MqttFeed, AWrongPasswordIsSaidClearlyAndNotRetriedInAStorm) {
    const QString passwords = Dir.filePath(QStringLiteral("broker/passwords"));
    QString error;
    ASSERT_TRUE(RunProgram(QStringLiteral("mosquitto_passwd"),
                           {QStringLiteral("-b"), QStringLiteral("-c"), passwords, QStringLiteral("bench1"),
                            QStringLiteral("right-one")},
                           error))
        << qPrintable(error);
    ASSERT_TRUE(Broker.Start(QStringLiteral("password_file ") + passwords)) << qPrintable(Broker.Error());
    auto publisher = MakePublisher();
    TFeedSettings settings = Settings();
    settings.User = QStringLiteral("bench1");
    settings.Password = QStringLiteral("wrong-one");
    publisher->Apply(settings);

    ASSERT_TRUE(WaitForReport(QStringLiteral("refused the login of user \"bench1\"")))
        << qPrintable(Reports.join('\n'));
    // One CONNACK means one answered attempt. No second attempt may come within 3 s.
    EXPECT_EQ(Broker.ConnectionsAnswered(), 1);
    // A storm would be back within a second or two: the next try comes a minute later.
    EXPECT_FALSE(WaitUntil([&] { return Broker.ConnectionsAnswered() > 1; }, 3000))
        << qPrintable(Broker.Log());
    EXPECT_EQ(Reports.filter(QStringLiteral("refused")).size(), 1);
    // The wrong password must appear neither in the reports nor in the broker's log.
    EXPECT_TRUE(Reports.filter(QStringLiteral("wrong-one")).isEmpty()) << "the password is never reported";
    EXPECT_FALSE(Broker.Log().contains(QStringLiteral("wrong-one")));

    // Applying new settings must try again at once rather than waiting for the next retry.
    settings.Password = QStringLiteral("right-one");
    publisher->Apply(settings);
    ASSERT_TRUE(WaitForReport(QStringLiteral("connected to broker"))) << qPrintable(Reports.join('\n'));
}

TEST_F(MqttFeed, TlsWithACertificateMadeForTheTest) {
    const QString folder = Dir.filePath(QStringLiteral("broker"));
    const QString key = folder + QStringLiteral("/key.pem");
    const QString certificate = folder + QStringLiteral("/cert.pem");
    QString error;
    ASSERT_TRUE(RunProgram(
        QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
         QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate, QStringLiteral("-days"),
         QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
         QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")},
        error))
        << qPrintable(error);
    ASSERT_TRUE(Broker.Start(QStringLiteral("cafile %1\ncertfile %1\nkeyfile %2").arg(certificate, key)))
        << qPrintable(Broker.Error());
    TSubscriber subscriber;
    // The client trusts the certificate through --cafile, so it can subscribe over TLS before the
    // publisher connects.
    ASSERT_TRUE(subscriber.Start(Broker.Port(), Prefix + QStringLiteral("/#"), QStringLiteral("tls"),
                                 {QStringLiteral("--cafile"), certificate}))
        << qPrintable(subscriber.Error());

    // Without the test's CA the broker's certificate is not trusted, and the log says so.
    auto publisher = MakePublisher();
    TFeedSettings settings = Settings();
    settings.Tls = true;
    publisher->Apply(settings);
    ASSERT_TRUE(WaitForReport(QStringLiteral("cannot connect"))) << qPrintable(Reports.join('\n'));

    // With the test's certificate as CA the connection succeeds, and one row must reach the
    // subscriber over TLS.
    settings.CaFile = certificate;
    publisher->Apply(settings);
    ASSERT_TRUE(WaitForReport(QStringLiteral("connected to broker 127.0.0.1:%1 (TLS)").arg(Broker.Port())))
        << qPrintable(Reports.join('\n'));
    publisher->RowWritten({Now(), {}});
    ASSERT_TRUE(subscriber.WaitForCount(Topic(QStringLiteral("rows")), 1, Wait_ms));
}
