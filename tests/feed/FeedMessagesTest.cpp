/*
 * Tests, with no broker involved, the building of the feed's MQTT messages and the handling of
 * feed command-line options and saved settings. Each test builds devices or settings, calls the
 * function under test, and checks the topic, the retain flag and the JSON fields. Parse reports
 * payloads that are not JSON as a failure but still returns an empty object, so the field checks
 * that follow report too. Mfc gives a fully configured controller as a baseline that single tests
 * change.
 */
#include "feed/FeedMessages.h"

#include "base/DateTime.h"
#include "feed/FeedOptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QJsonObject Parse(const QByteArray& Payload) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(Payload, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << Payload.constData();
    return document.object();
}

// The long by-id port checks how the device name is derived from the port, and the quotes in
// NameRole must survive the trip through JSON.
TFeedDevice Mfc() {
    TFeedDevice device;
    device.Port = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00-port0");
    device.NameRole = QStringLiteral("Cathode \"A\"");
    device.TypeName = QStringLiteral("MFCA");
    device.ProductName = QStringLiteral("Vantor");
    device.Fluid = QStringLiteral("N2");
    device.Configured = true;
    device.Mode = dcmSegment;
    device.Setpoint_pct = 65;
    device.FullScale = 500;
    device.FullScaleUnit = QStringLiteral("ml/min");
    device.Unit = QStringLiteral("ml/min");
    return device;
}
} // namespace

// A row goes to prefix + "/rows" and is not retained. It lists every device: the controller has a
// Value and gets "flow", while the pump has no Value and "no reply" state, so it gets no value
// keys but keeps its unit.
TEST(FeedMessages, RowHoldsEveryDeviceAndAValueOnlyWhereThereWasFreshData) {
    TFeedDevice mfc = Mfc();
    mfc.Value = 321.5;
    TFeedDevice pump;
    pump.Port = QStringLiteral("/dev/ttyUSB1");
    pump.IsPump = true;
    pump.Configured = true;
    pump.Mode = dcmDirect;
    pump.State = csNoReply;
    pump.Unit = QStringLiteral("µl/min");
    const TFeedMessage message =
        RowMessage(QStringLiteral("lab/bench1"),
                   {DateTimeFromQDateTime(QDateTime(QDate(2024, 7, 31), QTime(14, 5, 3, 250))), {mfc, pump}});

    EXPECT_EQ(message.Topic, "lab/bench1/rows");
    EXPECT_FALSE(message.Retain);
    const QJsonObject row = Parse(message.Payload);
    // The offset after the milliseconds may be any, since the local time zone of the machine
    // running the test decides it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2024-07-31T14:05:03\\.250[+-]\\d\\d:\\d\\d$"))
                    .match(row[QStringLiteral("time")].toString())
                    .hasMatch())
        << qPrintable(row[QStringLiteral("time")].toString());
    const QJsonArray devices = row[QStringLiteral("devices")].toArray();
    ASSERT_EQ(devices.size(), 2);
    const QJsonObject first = devices[0].toObject();
    // The by-id path "usb-FTDI_FT232R_USB_UART_A10K-if00-port0" is shown as "FTDI FT232R USB UART
    // A10K", while "/dev/ttyUSB1" is shown as its last part, "ttyUSB1".
    EXPECT_EQ(first[QStringLiteral("device")].toString(), QStringLiteral("FTDI FT232R USB UART A10K"));
    EXPECT_EQ(first[QStringLiteral("port")].toString(), mfc.Port);
    EXPECT_EQ(first[QStringLiteral("name")].toString(), QStringLiteral("Cathode \"A\""));
    EXPECT_EQ(first[QStringLiteral("fluid")].toString(), QStringLiteral("N2"));
    EXPECT_EQ(first[QStringLiteral("mode")].toString(), QStringLiteral("segment"));
    EXPECT_EQ(first[QStringLiteral("state")].toString(), QStringLiteral("answering"));
    EXPECT_EQ(first[QStringLiteral("setpoint_pct")].toDouble(), 65);
    EXPECT_EQ(first[QStringLiteral("flow")].toDouble(), 321.5);
    EXPECT_EQ(first[QStringLiteral("unit")].toString(), QStringLiteral("ml/min"));
    const QJsonObject second = devices[1].toObject();
    EXPECT_EQ(second[QStringLiteral("device")].toString(), QStringLiteral("ttyUSB1"));
    EXPECT_EQ(second[QStringLiteral("state")].toString(), QStringLiteral("no reply"));
    EXPECT_FALSE(second.contains(QStringLiteral("rate"))) << "no fresh data: no value";
    EXPECT_FALSE(second.contains(QStringLiteral("flow")));
    EXPECT_FALSE(second.contains(QStringLiteral("setpoint_pct")));
    EXPECT_EQ(second[QStringLiteral("unit")].toString(), QStringLiteral("µl/min"));

    // Once the pump answers with a Value, that value appears under "rate" rather than "flow".
    pump.Value = 12.5;
    pump.State = csAnswering;
    const QJsonObject pumpRow = Parse(RowMessage(QStringLiteral("p"), {0, {pump}}).Payload);
    EXPECT_EQ(pumpRow[QStringLiteral("devices")].toArray()[0].toObject()[QStringLiteral("rate")].toDouble(),
              12.5);
}

// Status goes to prefix/status/key and is retained, so a subscriber that connects later gets the
// latest status at once.
TEST(FeedMessages, StatusIsRetainedPerDeviceAndAGoneDeviceIsCleared) {
    const TFeedMessage status = StatusMessage(QStringLiteral("p"), QStringLiteral("k"), Mfc(), 45000);
    EXPECT_EQ(status.Topic, "p/status/k");
    EXPECT_TRUE(status.Retain);
    const QJsonObject object = Parse(status.Payload);
    EXPECT_EQ(object[QStringLiteral("type")].toString(), QStringLiteral("MFCA"));
    EXPECT_EQ(object[QStringLiteral("product")].toString(), QStringLiteral("Vantor"));
    EXPECT_EQ(object[QStringLiteral("full_scale")].toDouble(), 500);
    EXPECT_EQ(object[QStringLiteral("full_scale_unit")].toString(), QStringLiteral("ml/min"));
    EXPECT_TRUE(object[QStringLiteral("configured")].toBool());
    EXPECT_TRUE(object[QStringLiteral("program_running")].toBool());
    EXPECT_EQ(object[QStringLiteral("setpoint_pct")].toDouble(), 65);

    // A default, unconfigured device reports state "unconfigured" and program_running false, and
    // leaves out full_scale.
    TFeedDevice unconfigured;
    unconfigured.Port = QStringLiteral("COMX");
    const QJsonObject idle =
        Parse(StatusMessage(QStringLiteral("p"), QStringLiteral("COMX"), unconfigured, 45000).Payload);
    EXPECT_EQ(idle[QStringLiteral("state")].toString(), QStringLiteral("unconfigured"));
    EXPECT_FALSE(idle[QStringLiteral("program_running")].toBool());
    EXPECT_FALSE(idle.contains(QStringLiteral("full_scale")));

    // A retained message with an empty payload makes an MQTT broker drop the retained status of a
    // device that is gone.
    const TFeedMessage clear = StatusClearMessage(QStringLiteral("p"), QStringLiteral("k"));
    EXPECT_TRUE(clear.Retain);
    EXPECT_TRUE(clear.Payload.isEmpty());
}

TEST(FeedMessages, OnlineEventAndWill) {
    const QJsonObject online = Parse(OnlineMessage(QStringLiteral("p"), true, 45000).Payload);
    EXPECT_EQ(online[QStringLiteral("state")].toString(), QStringLiteral("online"));
    EXPECT_TRUE(online.contains(QStringLiteral("time")));
    // The will goes to the same retained online topic and holds only the offline state, with no
    // time, unlike OnlineMessage.
    const TFeedMessage will = WillMessage(QStringLiteral("p"));
    EXPECT_EQ(will.Topic, "p/online");
    EXPECT_TRUE(will.Retain);
    EXPECT_EQ(Parse(will.Payload), (QJsonObject{{QStringLiteral("state"), QStringLiteral("offline")}}));

    const QJsonObject event =
        Parse(EventMessage(QStringLiteral("p"), {45000, QStringLiteral("MFC on /dev/ttyUSB0: no reply"),
                                                 QStringLiteral("/dev/ttyUSB0")})
                  .Payload);
    EXPECT_EQ(event[QStringLiteral("text")].toString(), QStringLiteral("MFC on /dev/ttyUSB0: no reply"));
    EXPECT_EQ(event[QStringLiteral("device")].toString(), QStringLiteral("ttyUSB0"));
    EXPECT_EQ(event[QStringLiteral("port")].toString(), QStringLiteral("/dev/ttyUSB0"));
    // An event with no port leaves out the "port" key.
    const QJsonObject general =
        Parse(EventMessage(QStringLiteral("p"), {45000, QStringLiteral("Search"), {}}).Payload);
    EXPECT_FALSE(general.contains(QStringLiteral("port")));
}

// Each key must be one topic level without MQTT wildcards. The by-id path keeps its underscores, a
// short name already taken gets "-2", and "COM+#3" has '+' and '#' replaced: "COM__3".
TEST(FeedMessages, DeviceKeysAreSingleTopicLevelsAndUnique) {
    TFeedDevice a;
    a.Port = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00-port0");
    TFeedDevice b;
    b.Port = QStringLiteral("/dev/ttyUSB0");
    TFeedDevice c;
    c.Port = QStringLiteral("/tmp/x/ttyUSB0"); // the same short name as b
    TFeedDevice d;
    d.Port = QStringLiteral("COM+#3");
    EXPECT_EQ(FeedDeviceKeys({a, b, c, d}),
              (QStringList{QStringLiteral("FTDI_FT232R_USB_UART_A10K"), QStringLiteral("ttyUSB0"),
                           QStringLiteral("ttyUSB0-2"), QStringLiteral("COM__3")}));
}

// Each case runs its arguments after a program name. Every option must be recognised, parsing
// stops at the first error, and the result is laid over the saved settings, whose User must always
// survive.
TEST(FeedOptions, CommandLineOptionsGoOverTheSavedSettings) {
    TFeedSettings saved;
    saved.Host = QStringLiteral("saved");
    saved.User = QStringLiteral("lab");
    const struct {
        QStringList Arguments;
        bool Enabled;
        QString Host;
        int Port;
        bool Tls;
        QString Error;
    } cases[] = {
        {{}, false, QStringLiteral("saved"), 1883, false, {}},
        {{QStringLiteral("--mqtt-host"), QStringLiteral("broker")},
         true,
         QStringLiteral("broker"),
         1883,
         false,
         {}},
        {{QStringLiteral("--mqtt")}, true, QStringLiteral("saved"), 1883, false, {}},
        {{QStringLiteral("--mqtt-host"), QStringLiteral("b"), QStringLiteral("--no-mqtt")},
         false,
         QStringLiteral("b"),
         1883,
         false,
         {}},
        {{QStringLiteral("--mqtt-port"), QStringLiteral("8883"), QStringLiteral("--mqtt-ca"),
          QStringLiteral("/ca.pem")},
         false,
         QStringLiteral("saved"),
         8883,
         true,
         {}},
        {{QStringLiteral("--mqtt-port"), QStringLiteral("0")},
         false,
         {},
         0,
         false,
         QStringLiteral("--mqtt-port needs a port number from 1 to 65535, not '0'")},
        {{QStringLiteral("--mqtt-user")}, false, {}, 0, false, QStringLiteral("--mqtt-user needs a value")},
    };
    for (const auto& c : cases) {
        const QStringList arguments = QStringList{QStringLiteral("pelorix")} + c.Arguments;
        TFeedOptions options;
        QString error;
        // The index is handed to TakeFeedOption, so an option that takes a value can move past
        // that value.
        for (qsizetype i = 1; i < arguments.size() && error.isEmpty(); ++i)
            EXPECT_TRUE(TakeFeedOption(arguments, i, options, error)) << qPrintable(arguments[i]);
        EXPECT_EQ(error, c.Error) << qPrintable(c.Arguments.join(' '));
        if (!c.Error.isEmpty())
            continue;
        const TFeedSettings settings = options.Over(saved);
        EXPECT_EQ(settings.Enabled, c.Enabled) << qPrintable(c.Arguments.join(' '));
        EXPECT_EQ(settings.Host, c.Host);
        EXPECT_EQ(settings.Port, c.Port);
        EXPECT_EQ(settings.Tls, c.Tls);
        EXPECT_EQ(settings.User, QStringLiteral("lab"));
    }
    // An option that is not the feed's returns false, which leaves it for other parsers.
    QStringList other{QStringLiteral("pelorix"), QStringLiteral("--screenshot")};
    qsizetype at = 1;
    TFeedOptions options;
    QString error;
    EXPECT_FALSE(TakeFeedOption(other, at, options, error));
}

// The settings go to a group of their own, MqttFeed, and the file must end up without group and
// other read rights, since it holds the password.
TEST(FeedSettings, SavedInTheirOwnGroupReadableByTheOwnerOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pelorix.ini"));
    TFeedSettings feed;
    feed.Enabled = true;
    feed.Host = QStringLiteral("broker.lab");
    feed.Port = 8883;
    feed.Tls = true;
    feed.User = QStringLiteral("bench1");
    feed.Password = QStringLiteral("s3cret");
    feed.TopicPrefix = QStringLiteral("lab/bench1/");
    {
        QSettings settings(path, QSettings::IniFormat);
        SaveFeedSettings(settings, feed);
    }
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    QSettings settings(path, QSettings::IniFormat);
    EXPECT_EQ(settings.childGroups(), QStringList{QStringLiteral("MqttFeed")});
    EXPECT_EQ(LoadFeedSettings(settings), feed);
    // EffectiveTopicPrefix drops the trailing slash: "lab/bench1/" becomes "lab/bench1".
    EXPECT_EQ(feed.EffectiveTopicPrefix(), QStringLiteral("lab/bench1"));

    // A settings file that does not exist gives the defaults: feed off and a prefix under
    // "pelorix/".
    QSettings empty(dir.filePath(QStringLiteral("none.ini")), QSettings::IniFormat);
    const TFeedSettings defaults = LoadFeedSettings(empty);
    EXPECT_FALSE(defaults.Enabled);
    EXPECT_TRUE(defaults.EffectiveTopicPrefix().startsWith(QStringLiteral("pelorix/")));
}

// An empty Problem means the settings can be used. Each case below adds one flaw after the one
// before it is cured, so each message is checked alone.
TEST(FeedSettings, SettingsThatCannotBeUsedSayWhy) {
    TFeedSettings off;
    EXPECT_TRUE(off.Problem().isEmpty()) << "off needs nothing";
    TFeedSettings on;
    on.Enabled = true;
    EXPECT_EQ(on.Problem(), QStringLiteral("no broker host is given"));
    on.Host = QStringLiteral("b");
    EXPECT_TRUE(on.Problem().isEmpty());
    on.TopicPrefix = QStringLiteral("lab/#");
    EXPECT_EQ(on.Problem(), QStringLiteral("the topic prefix may not hold '+' or '#'"));
    on.TopicPrefix.clear();
    on.Tls = true;
    on.CaFile = QStringLiteral("/nonexistent/ca.pem");
    EXPECT_EQ(on.Problem(), QStringLiteral("the CA file /nonexistent/ca.pem does not exist"));
}
