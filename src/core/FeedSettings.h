#pragma once

#include <QString>

class QSettings;

// Where and how the live feed publishes: a broker on the lab's network. Off by default.
struct TFeedSettings {
    bool Enabled = false;
    QString Host;
    int Port = 1883;
    bool Tls = false;
    QString CaFile; // empty with TLS: the system's certificate authorities
    QString User;   // empty: no login
    QString Password;
    QString ClientId;    // empty: "pelorix-<host name>-<process id>"
    QString TopicPrefix; // empty: "pelorix/<host name>"

    bool operator==(const TFeedSettings&) const = default;

    // What is used when a field is left empty.
    QString EffectiveClientId() const;
    QString EffectiveTopicPrefix() const;
    // Why these settings cannot be used, or empty. Off is always fine.
    QString Problem() const;
    // "host:port", with " (TLS)" when on.
    QString BrokerText() const;
};

QString DefaultTopicPrefix();
QString DefaultClientId();
constexpr int DefaultFeedPort = 1883;
constexpr int DefaultFeedTlsPort = 8883;

// The settings are kept in their own group of the program's settings. Reading takes what is
// there (missing keys keep their defaults); writing leaves the settings file readable by its
// owner only, since it holds the password.
TFeedSettings LoadFeedSettings(QSettings& Settings);
void SaveFeedSettings(QSettings& Settings, const TFeedSettings& Feed);
