#pragma once

#include "core/FeedSettings.h"

#include <QString>
#include <QStringList>
#include <optional>

// The feed's command-line options. They hold for one run, over the saved settings, and are
// not saved.
struct TFeedOptions {
    std::optional<bool> Enabled; // --mqtt / --no-mqtt; a broker host turns publishing on
    std::optional<QString> Host;
    std::optional<int> Port;
    std::optional<bool> Tls;
    std::optional<QString> CaFile;
    std::optional<QString> User;
    std::optional<QString> Password;
    std::optional<QString> ClientId;
    std::optional<QString> TopicPrefix;

    bool Any() const;
    // Settings with these options over them.
    TFeedSettings Over(TFeedSettings Settings) const;
};

// Takes the option at Arguments[Index] (and its value, moving Index on) when it is one of the
// feed's. False when it is not; true with Error when it is but its value is missing or wrong.
bool TakeFeedOption(const QStringList& Arguments, qsizetype& Index, TFeedOptions& Options, QString& Error);
// The password from the environment (PELORIX_MQTT_PASSWORD), which other users cannot read on
// the process list as they can a command line.
void TakeFeedEnvironment(TFeedOptions& Options);
// The options' lines for --help.
QString FeedOptionsHelp();
