/*
 * Reads, checks and writes the live-feed settings in the MqttFeed group, and fills empty fields
 * with defaults built from the machine's host name. Problem checks the effective prefix, so a
 * prefix made only of slashes falls back to the default before it is checked. Loading keeps each
 * field's built-in default when its key is missing. Saving syncs the settings and then limits the
 * file to reading and writing by its owner.
 */
#include "core/FeedSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QSysInfo>

namespace {
const QString kGroup = QStringLiteral("MqttFeed");

QString HostName() {
    const QString name = QSysInfo::machineHostName();
    // An empty host name would leave the default prefix and client id without a host part.
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}
} // namespace

QString DefaultTopicPrefix() {
    return QStringLiteral("pelorix/") + HostName();
}

QString DefaultClientId() {
    // The process id keeps two copies of the program on one host apart, for example
    // pelorix-labpc-4120 and pelorix-labpc-5376.
    return QStringLiteral("pelorix-%1-%2").arg(HostName()).arg(QCoreApplication::applicationPid());
}

QString TFeedSettings::EffectiveClientId() const {
    return ClientId.trimmed().isEmpty() ? DefaultClientId() : ClientId.trimmed();
}

QString TFeedSettings::EffectiveTopicPrefix() const {
    QString prefix = TopicPrefix.trimmed();
    // Trailing slashes are cut: "lab/rig1//" becomes "lab/rig1".
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    return prefix.isEmpty() ? DefaultTopicPrefix() : prefix;
}

QString TFeedSettings::Problem() const {
    // Settings that are off never report a problem, however incomplete they are.
    if (!Enabled)
        return {};
    if (Host.trimmed().isEmpty())
        return QStringLiteral("no broker host is given");
    if (Port < 1 || Port > 65535)
        return QStringLiteral("the broker port must lie between 1 and 65535");
    const QString prefix = EffectiveTopicPrefix();
    // In MQTT, '+' and '#' are wildcards, and a topic that is published to may not contain them.
    if (prefix.contains(QLatin1Char('+')) || prefix.contains(QLatin1Char('#')))
        return QStringLiteral("the topic prefix may not hold '+' or '#'");
    // With TLS an empty CA file is accepted; only a named file that is missing fails.
    if (Tls && !CaFile.isEmpty() && !QFile::exists(CaFile))
        return QStringLiteral("the CA file %1 does not exist").arg(CaFile);
    return {};
}

QString TFeedSettings::BrokerText() const {
    // For example, "broker.lab:8883 (TLS)".
    return QStringLiteral("%1:%2%3")
        .arg(Host.trimmed())
        .arg(Port)
        .arg(Tls ? QStringLiteral(" (TLS)") : QString());
}

TFeedSettings LoadFeedSettings(QSettings& Settings) {
    TFeedSettings feed;
    Settings.beginGroup(kGroup);
    feed.Enabled = Settings.value(QStringLiteral("Enabled"), feed.Enabled).toBool();
    feed.Host = Settings.value(QStringLiteral("Host"), feed.Host).toString();
    // toInt gives 0 for a stored value that is not a number, and Problem rejects that port while
    // the feed is on.
    feed.Port = Settings.value(QStringLiteral("Port"), feed.Port).toInt();
    feed.Tls = Settings.value(QStringLiteral("Tls"), feed.Tls).toBool();
    feed.CaFile = Settings.value(QStringLiteral("CaFile"), feed.CaFile).toString();
    feed.User = Settings.value(QStringLiteral("User"), feed.User).toString();
    feed.Password = Settings.value(QStringLiteral("Password"), feed.Password).toString();
    feed.ClientId = Settings.value(QStringLiteral("ClientId"), feed.ClientId).toString();
    feed.TopicPrefix = Settings.value(QStringLiteral("TopicPrefix"), feed.TopicPrefix).toString();
    Settings.endGroup();
    return feed;
}

void SaveFeedSettings(QSettings& Settings, const TFeedSettings& Feed) {
    Settings.beginGroup(kGroup);
    Settings.setValue(QStringLiteral("Enabled"), Feed.Enabled);
    Settings.setValue(QStringLiteral("Host"), Feed.Host);
    Settings.setValue(QStringLiteral("Port"), Feed.Port);
    Settings.setValue(QStringLiteral("Tls"), Feed.Tls);
    Settings.setValue(QStringLiteral("CaFile"), Feed.CaFile);
    Settings.setValue(QStringLiteral("User"), Feed.User);
    Settings.setValue(QStringLiteral("Password"), Feed.Password);
    Settings.setValue(QStringLiteral("ClientId"), Feed.ClientId);
    Settings.setValue(QStringLiteral("TopicPrefix"), Feed.TopicPrefix);
    Settings.endGroup();
    // sync runs first, so the file is on disk before its permissions are changed. When the
    // settings are not kept in a file, exists is false and nothing is changed.
    Settings.sync();
    if (QFile::exists(Settings.fileName()))
        QFile::setPermissions(Settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
