/*
 * Builds the feed's MQTT messages. Each maker pairs a topic under the caller's prefix with a
 * compact JSON payload and a retain flag. The device makers share one set of common device fields.
 * Device keys for status topics come from short port names: characters outside a plain set are
 * replaced, and numbered suffixes make the keys unique within a table. The publisher turns queued
 * rows and events into messages here, and asks for status, online and clear messages as
 * connections and device tables change.
 */
#include "feed/FeedMessages.h"

#include "base/IsoTime.h"
#include "serial/PortNames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {
QByteArray Topic(const QString& Prefix, const QString& Rest) {
    // Joins the prefix and the rest with one slash, so prefix "a/b" and "rows" give "a/b/rows".
    return (Prefix + QLatin1Char('/') + Rest).toUtf8();
}

QByteArray Json(const QJsonObject& Object) {
    return QJsonDocument(Object).toJson(QJsonDocument::Compact);
}

// Yields an empty string for a value outside the three listed modes.
QString ModeText(tDeviceControlMode Mode) {
    switch (Mode) {
    case dcmSegment:
        return QStringLiteral("segment");
    case dcmDirect:
        return QStringLiteral("direct");
    case dcmIdle:
        return QStringLiteral("idle");
    }
    return {};
}

// What every message about a device holds.
QJsonObject DeviceObject(const TFeedDevice& Device) {
    // An unconfigured device reports "unconfigured" for both mode and state, whatever its Mode and
    // State hold.
    QJsonObject object{
        {QStringLiteral("device"), PortShortName(Device.Port)},
        {QStringLiteral("port"), Device.Port},
        {QStringLiteral("name"), Device.NameRole},
        {QStringLiteral("type"), Device.TypeName},
        {QStringLiteral("fluid"), Device.Fluid},
        {QStringLiteral("mode"), Device.Configured ? ModeText(Device.Mode) : QStringLiteral("unconfigured")},
        {QStringLiteral("state"),
         Device.Configured ? CommStateText(Device.State) : QStringLiteral("unconfigured")}};
    // The setpoint appears only when the device has one; otherwise the key is absent rather than
    // null.
    if (Device.Setpoint_pct)
        object.insert(QStringLiteral("setpoint_pct"), *Device.Setpoint_pct);
    return object;
}
} // namespace

QString FeedTime(TDateTime Time) {
    return IsoLocalTime(Time, true);
}

QString FeedDeviceKey(const QString& Port) {
    QString key = PortShortName(Port);
    for (QChar& c : key) {
        // Only ASCII letters and digits pass the first test, so a non-ASCII letter such as "é"
        // also becomes "_", and "usb:1" becomes "usb_1".
        const bool plain = (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'-' || c == u'_' || c == u'.';
        if (!plain)
            c = u'_';
    }
    // An empty short name still yields a non-empty topic level.
    return key.isEmpty() ? QStringLiteral("_") : key;
}

QStringList FeedDeviceKeys(const QList<TFeedDevice>& Devices) {
    QStringList keys;
    QSet<QString> taken;
    for (const TFeedDevice& device : Devices) {
        const QString base = FeedDeviceKey(device.Port);
        QString key = base;
        // If two devices both give "ttyUSB0", the first keeps it and the second gets "ttyUSB0-2".
        // Keys stay in the order of Devices, so keys[i] belongs to Devices[i].
        for (int n = 2; taken.contains(key); ++n)
            key = base + QStringLiteral("-%1").arg(n);
        taken.insert(key);
        keys.append(key);
    }
    return keys;
}

TFeedMessage OnlineMessage(const QString& Prefix, bool Online, TDateTime Time) {
    return {Topic(Prefix, QStringLiteral("online")),
            Json({{QStringLiteral("state"), Online ? QStringLiteral("online") : QStringLiteral("offline")},
                  {QStringLiteral("time"), FeedTime(Time)}}),
            true};
}

TFeedMessage WillMessage(const QString& Prefix) {
    return {Topic(Prefix, QStringLiteral("online")),
            Json({{QStringLiteral("state"), QStringLiteral("offline")}}), true};
}

TFeedMessage RowMessage(const QString& Prefix, const TFeedRow& Row) {
    QJsonArray devices;
    for (const TFeedDevice& device : Row.Devices) {
        QJsonObject object = DeviceObject(device);
        // A device without fresh data in this row has no value, only its state.
        if (device.Value)
            object.insert(device.IsPump ? QStringLiteral("rate") : QStringLiteral("flow"), *device.Value);
        object.insert(QStringLiteral("unit"), device.Unit);
        devices.append(object);
    }
    // Row messages are not retained, because the third member keeps its default of false.
    return {Topic(Prefix, QStringLiteral("rows")),
            Json({{QStringLiteral("time"), FeedTime(Row.Time)}, {QStringLiteral("devices"), devices}})};
}

TFeedMessage EventMessage(const QString& Prefix, const TFeedEvent& Event) {
    QJsonObject object{{QStringLiteral("time"), FeedTime(Event.Time)}, {QStringLiteral("text"), Event.Text}};
    // Log lines not tied to a port carry only time and text.
    if (!Event.Port.isEmpty()) {
        object.insert(QStringLiteral("device"), PortShortName(Event.Port));
        object.insert(QStringLiteral("port"), Event.Port);
    }
    return {Topic(Prefix, QStringLiteral("events")), Json(object)};
}

TFeedMessage StatusMessage(const QString& Prefix, const QString& Key, const TFeedDevice& Device,
                           TDateTime Time) {
    QJsonObject object = DeviceObject(Device);
    object.insert(QStringLiteral("time"), FeedTime(Time));
    object.insert(QStringLiteral("product"), Device.ProductName);
    object.insert(QStringLiteral("configured"), Device.Configured);
    // True only for a configured device in segment mode; direct and idle count as not running.
    object.insert(QStringLiteral("program_running"), Device.Configured && Device.Mode == dcmSegment);
    // The full scale and its unit are added together, and only when the full scale is known.
    if (Device.FullScale) {
        object.insert(QStringLiteral("full_scale"), *Device.FullScale);
        object.insert(QStringLiteral("full_scale_unit"), Device.FullScaleUnit);
    }
    object.insert(QStringLiteral("unit"), Device.Unit);
    // Retained, so a subscriber that joins later receives the latest status of each device at
    // once.
    return {Topic(Prefix, QStringLiteral("status/") + Key), Json(object), true};
}

TFeedMessage StatusClearMessage(const QString& Prefix, const QString& Key) {
    return {Topic(Prefix, QStringLiteral("status/") + Key), QByteArray(), true};
}
