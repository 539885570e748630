/*
 * Collects the feed's command-line options and the password from the environment into a set of
 * optional overrides, then lays them over saved settings for one run. TakeFeedOption is called
 * once per argument by a caller that walks the list. TakeFeedEnvironment fills the password only
 * when the command line left it unset. Over then applies whichever overrides were given.
 */
#include "feed/FeedOptions.h"

#include <QProcessEnvironment>

bool TFeedOptions::Any() const {
    // True when at least one option was given, including an explicit --no-mqtt.
    return Enabled || Host || Port || Tls || CaFile || User || Password || ClientId || TopicPrefix;
}

TFeedSettings TFeedOptions::Over(TFeedSettings Settings) const {
    // A host alone turns publishing on.
    if (Host) {
        Settings.Host = *Host;
        Settings.Enabled = true;
    }
    if (Port)
        Settings.Port = *Port;
    if (Tls)
        Settings.Tls = *Tls;
    if (CaFile)
        Settings.CaFile = *CaFile;
    if (User)
        Settings.User = *User;
    if (Password)
        Settings.Password = *Password;
    if (ClientId)
        Settings.ClientId = *ClientId;
    if (TopicPrefix)
        Settings.TopicPrefix = *TopicPrefix;
    // Enabled is applied last, so "--no-mqtt --mqtt-host h" still leaves publishing off: the
    // explicit switch wins over the host.
    if (Enabled)
        Settings.Enabled = *Enabled;
    return Settings;
}

bool TakeFeedOption(const QStringList& Arguments, qsizetype& Index, TFeedOptions& Options, QString& Error) {
    const QString& option = Arguments.at(Index);
    if (option == QLatin1String("--mqtt")) {
        Options.Enabled = true;
        return true;
    }
    if (option == QLatin1String("--no-mqtt")) {
        Options.Enabled = false;
        return true;
    }
    if (option == QLatin1String("--mqtt-tls")) {
        Options.Tls = true;
        return true;
    }
    // Points at the string option to fill. It stays null for --mqtt-port, which needs a number;
    // any other unknown option returns false with nothing changed.
    std::optional<QString>* text = nullptr;
    if (option == QLatin1String("--mqtt-host"))
        text = &Options.Host;
    else if (option == QLatin1String("--mqtt-ca"))
        text = &Options.CaFile;
    else if (option == QLatin1String("--mqtt-user"))
        text = &Options.User;
    else if (option == QLatin1String("--mqtt-password"))
        text = &Options.Password;
    else if (option == QLatin1String("--mqtt-client-id"))
        text = &Options.ClientId;
    else if (option == QLatin1String("--mqtt-prefix"))
        text = &Options.TopicPrefix;
    else if (option != QLatin1String("--mqtt-port"))
        return false;
    // A value-taking option given as the last argument sets Error but still returns true, since it
    // is one of the feed's options; Index stays on the option.
    if (Index + 1 >= Arguments.size()) {
        Error = QStringLiteral("%1 needs a value").arg(option);
        return true;
    }
    // Index moves onto the value, so the caller's next step passes over it.
    const QString value = Arguments.at(++Index);
    if (text) {
        *text = value;
        // Giving a CA file also turns TLS on, since the file is only used over TLS.
        if (text == &Options.CaFile)
            Options.Tls = true;
        return true;
    }
    bool ok = false;
    const int port = value.toInt(&ok);
    // Values such as "0", "65536" or "abc" are refused here, and Options.Port then keeps its
    // earlier value.
    if (!ok || port < 1 || port > 65535) {
        Error = QStringLiteral("--mqtt-port needs a port number from 1 to 65535, not '%1'").arg(value);
        return true;
    }
    Options.Port = port;
    return true;
}

void TakeFeedEnvironment(TFeedOptions& Options) {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A password already given on the command line is kept; the environment only fills a gap.
    if (environment.contains(QStringLiteral("PELORIX_MQTT_PASSWORD")) && !Options.Password)
        Options.Password = environment.value(QStringLiteral("PELORIX_MQTT_PASSWORD"));
}

QString FeedOptionsHelp() {
    return QStringLiteral(
        "Publishing to an MQTT broker (for this run, over Preferences > MQTT broker):\n"
        "  --mqtt-host HOST     Publish to the broker on HOST (turns publishing on).\n"
        "  --mqtt-port PORT     Its port (default 1883; 8883 is usual with TLS).\n"
        "  --mqtt-tls           Connect with TLS.\n"
        "  --mqtt-ca FILE       Trust the broker certificates signed by the CA in FILE (PEM;\n"
        "                       implies --mqtt-tls; without it the system's CAs are trusted).\n"
        "  --mqtt-user NAME     Log in as NAME.\n"
        "  --mqtt-password TEXT The password (other users can see a command line: prefer\n"
        "                       PELORIX_MQTT_PASSWORD or the saved settings).\n"
        "  --mqtt-client-id ID  The client id (default pelorix-<host name>-<process id>).\n"
        "  --mqtt-prefix TOPIC  The topic prefix (default pelorix/<host name>).\n"
        "  --mqtt, --no-mqtt    Publishing on or off with the saved settings.\n");
}
