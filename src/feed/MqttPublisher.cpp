/*
 * Drives a libmosquitto client on a thread of its own. Observer calls on the user-interface thread
 * only file rows, events, device tables and settings into a mutex-guarded shared block, then wake
 * the thread. The Run loop picks up those changes and opens a session with StartSession. It moves
 * messages from its outbox and the shared queue into a bounded in-flight map through SendPending
 * and Send, and pumps the library with mosquitto_loop, whose callbacks reach SessionConnected and
 * Published on that same thread. Failures pass through SessionFailed and EndSession, which requeue
 * unacknowledged rows and schedule the next attempt with a doubling backoff, while reports cross
 * back to the user-interface thread through a second lock and a queued call.
 */
#include "feed/MqttPublisher.h"

#include "base/DateTime.h"

#include <mosquitto.h>
#include <system_error>

using namespace std::chrono_literals;

namespace {
constexpr int KeepAlive_s = 30;
constexpr auto ConnectTimeout = 10s;
constexpr auto FirstBackoff = 1s;
constexpr auto MaxBackoff = 60s;
constexpr auto FinishTimeout = 3s;
constexpr auto DropReportInterval = 60s;
// Bounds how long one loop pass blocks, and so also paces the thread while connected, since no row
// wakes it.
constexpr int LoopTimeout_ms = 50;
// At QoS 1 the broker acknowledges each message; OnPublish counts these acknowledgements, and
// messages not yet acknowledged can be resent.
constexpr int QoS = 1;
// MQTT 3.1.1 refusals of the login itself: a retry with the same credentials cannot succeed.
constexpr int ConnackBadCredentials = 4;
constexpr int ConnackNotAuthorised = 5;
// Used as the CA folder for TLS when no CA file is given.
constexpr const char* SystemCaFolder = "/etc/ssl/certs";

void InitLibrary() {
    static std::once_flag once;
    // mosquitto_lib_init runs once per process, however many publishers are created.
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// The library's texts end in a full stop; ours go on after them.
QString Sentence(const char* Text) {
    QString text = QString::fromUtf8(Text).trimmed();
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString ErrorText(int Code) {
    if (Code == MOSQ_ERR_ERRNO)
        return QString::fromStdString(std::generic_category().message(errno));
    if (Code == MOSQ_ERR_TLS || Code == MOSQ_ERR_TLS_HANDSHAKE)
        return QStringLiteral("the TLS handshake failed (is the broker's certificate signed by the CA given, "
                              "and made out to the host name given?)");
    return Sentence(mosquitto_strerror(Code));
}

QByteArray Local(const QString& Text) {
    return Text.toLocal8Bit();
}
} // namespace

TMqttPublisher::TMqttPublisher(int QueueCapacity, QObject* Parent)
    : QObject(Parent), fCapacity(qMax(1, QueueCapacity)) {
    InitLibrary();
    // The thread starts in the body, after every member has been initialised, because Run reads
    // them at once.
    fThread = std::thread([this] { Run(); });
}

TMqttPublisher::~TMqttPublisher() {
    {
        std::lock_guard lock(fMutex);
        // Quit is set under the lock so the thread cannot miss it, whether it is waiting or about
        // to wait. The join then waits for Run's Finish to send what is queued and disconnect.
        fShared.Quit = true;
    }
    fWake.notify_all();
    fThread.join();
}

void TMqttPublisher::Apply(const TFeedSettings& Settings) {
    TFeedSettings effective = Settings;
    if (const QString problem = Settings.Problem(); !problem.isEmpty()) {
        Report(QStringLiteral("MQTT publishing stays off: ") + problem);
        effective.Enabled = false;
    }
    // fSettings keeps what was given even when it is forced off, so Settings() shows the user's
    // choice. fEnabled follows the effective value and gates RowWritten and LogLine without a
    // lock.
    fSettings = Settings;
    fEnabled = effective.Enabled;
    {
        std::lock_guard lock(fMutex);
        fShared.Settings = effective;
        // Only the latest settings survive: two Apply calls before the thread wakes leave just the
        // second.
        fShared.SettingsChanged = true;
    }
    Wake();
}

void TMqttPublisher::FeedStarted() {
    // The online state is sent on every connection; nothing to file.
}

void TMqttPublisher::FeedStopped() {
    {
        std::lock_guard lock(fMutex);
        fShared.ProgramStopped = true;
    }
    Wake();
}

void TMqttPublisher::RowWritten(const TFeedRow& Row) {
    // Nothing is queued while publishing is off, so an idle feed holds no rows.
    if (fEnabled)
        Push({true, Row, {}});
}

void TMqttPublisher::LogLine(const TFeedEvent& Event) {
    if (fEnabled)
        Push({false, {}, Event});
}

void TMqttPublisher::DevicesChanged(const QList<TFeedDevice>& Devices) {
    {
        std::lock_guard lock(fMutex);
        // As with settings, only the newest table is kept; the thread compares it with what it
        // last sent.
        fShared.Devices = Devices;
        fShared.DevicesChanged = true;
    }
    Wake();
}

bool TMqttPublisher::Connected() const {
    std::lock_guard lock(fMutex);
    return fShared.Connected;
}

quint64 TMqttPublisher::DroppedCount() const {
    std::lock_guard lock(fMutex);
    return fShared.Dropped;
}

quint64 TMqttPublisher::AcknowledgedCount() const {
    std::lock_guard lock(fMutex);
    return fShared.Acknowledged;
}

void TMqttPublisher::Push(TItem&& Item) {
    {
        std::lock_guard lock(fMutex);
        // At capacity the oldest item goes: with capacity 3 and a full queue, a fourth row drops
        // the first and Dropped grows by one.
        if (qsizetype(fShared.Queue.size()) >= fCapacity) {
            fShared.Queue.pop_front();
            ++fShared.Dropped;
        }
        fShared.Queue.push_back(std::move(Item));
    }
    // No wake-up: while connected the thread looks at the queue several times a second, and
    // while it is not, a row does not make it try sooner.
}

void TMqttPublisher::Wake() {
    fWake.notify_all();
}

void TMqttPublisher::Report(const QString& Text) {
    {
        std::lock_guard lock(fReportMutex);
        fReports.push_back(Text);
    }
    // The call is queued so fLog runs on this object's thread. One DeliverReports call may drain
    // several reports, and later calls then find nothing.
    QMetaObject::invokeMethod(this, "DeliverReports", Qt::QueuedConnection);
}

void TMqttPublisher::DeliverReports() {
    for (;;) {
        QString text;
        {
            std::lock_guard lock(fReportMutex);
            if (fReports.empty())
                return;
            text = std::move(fReports.front());
            fReports.pop_front();
        }
        // The lock is released before fLog runs, so a slow callback does not hold up the
        // publishing thread's Report.
        if (fLog)
            fLog(text);
    }
}

// --- The publishing thread ---

void TMqttPublisher::Run() {
    // Once set it stays set, and from then on the thread only waits for changes.
    bool finished = false; // the program ended: nothing more is sent
    for (;;) {
        bool settingsChanged = false;
        bool devicesChanged = false;
        bool stopped = false;
        bool quit = false;
        TFeedSettings settings;
        {
            std::unique_lock lock(fMutex);
            // Copies the connection state each pass, so Connected() reads it without touching
            // members owned by the publishing thread.
            fShared.Connected = fConnectedNow;
            // Nothing to do but wait: publishing off, the program ended, or a pause before the
            // next connection attempt.
            const auto changed = [this] {
                return fShared.SettingsChanged || fShared.DevicesChanged || fShared.Quit ||
                       fShared.ProgramStopped;
            };
            if (!changed()) {
                // With publishing off or ended, it sleeps until a change. While no session exists,
                // it sleeps until the next attempt. While a session exists, it does not wait here,
                // because mosquitto_loop below blocks instead.
                if (!fActive.Enabled || finished)
                    fWake.wait(lock, changed);
                else if (!fMosq)
                    fWake.wait_until(lock, fNextAttempt, changed);
            }
            // Each swap reads and clears a flag in one step, so a change filed after this point is
            // seen on the next pass.
            std::swap(settingsChanged, fShared.SettingsChanged);
            std::swap(devicesChanged, fShared.DevicesChanged);
            std::swap(stopped, fShared.ProgramStopped);
            quit = fShared.Quit;
            if (settingsChanged)
                settings = fShared.Settings;
            if (devicesChanged)
                fDevices = fShared.Devices;
        }
        // The last status (every device unconfigured at the close) goes out before "offline".
        if (devicesChanged && fConnectedNow && !finished)
            QueueStatus(false);
        // A stop ends the session once. A later quit skips Finish and returns.
        if (quit || (stopped && !finished)) {
            if (!finished)
                Finish();
            finished = true;
            if (quit)
                return;
        }
        // Equal settings do nothing, so applying unchanged preferences again does not drop the
        // connection.
        if (settingsChanged && !(settings == fActive)) {
            // The old session is finished under the old prefix, before fActive and fPrefix change.
            Finish();
            const bool wasOn = fActive.Enabled;
            fActive = settings;
            fPrefix = fActive.EffectiveTopicPrefix();
            // Messages already formatted under the old prefix are discarded. Items still in the
            // shared queue remain and are formatted with the new prefix.
            fOutbox.clear();
            fInFlight.clear();
            fStatusKeys.clear();
            fEverConnected = false;
            fLost = false;
            fLastFailure.clear();
            fBackoff = FirstBackoff;
            // Set to now, so the next pass connects without a pause.
            fNextAttempt = TClock::now();
            if (fActive.Enabled)
                Report(QStringLiteral("MQTT: publishing to broker %1 under \"%2/\" as client \"%3\"")
                           .arg(fActive.BrokerText(), fPrefix, fActive.EffectiveClientId()));
            else if (wasOn)
                Report(QStringLiteral("MQTT: publishing is off"));
        }
        if (!fActive.Enabled || finished)
            continue;
        if (!fMosq) {
            if (TClock::now() >= fNextAttempt)
                StartSession();
            continue;
        }
        // If sending fails, the session is already gone, so the loop call is skipped.
        if (fConnectedNow && !SendPending())
            continue;
        // Runs the library's network I/O. The connect and publish callbacks fire inside this call
        // on this thread, so the members they touch need no lock.
        const int code = mosquitto_loop(fMosq, LoopTimeout_ms, 1);
        if (code != MOSQ_ERR_SUCCESS) {
            SessionFailed(ErrorText(code));
            continue;
        }
        // An answer that does not come within ConnectTimeout counts as a failure and enters the
        // backoff.
        if (fConnecting && TClock::now() - fAttemptStart > ConnectTimeout)
            SessionFailed(QStringLiteral("no answer within %1 s").arg(ConnectTimeout.count()));
        else if (fConnectedNow)
            ReportDrops(false);
    }
}

void TMqttPublisher::StartSession() {
    fAttemptStart = TClock::now();
    // With a clean session the broker keeps no state between connections, and resending is done
    // here through fInFlight. this is passed as user data, so the static callbacks reach the
    // object.
    fMosq = mosquitto_new(Local(fActive.EffectiveClientId()).constData(), true, this);
    if (!fMosq) {
        SessionFailed(QStringLiteral("the MQTT client could not be created"));
        return;
    }
    mosquitto_connect_callback_set(fMosq, &TMqttPublisher::OnConnect);
    mosquitto_publish_callback_set(fMosq, &TMqttPublisher::OnPublish);
    const TFeedMessage will = WillMessage(fPrefix);
    // The will is the retained "offline" message; the broker publishes it only when the connection
    // ends without a disconnect.
    int code = mosquitto_will_set(fMosq, will.Topic.constData(), int(will.Payload.size()),
                                  will.Payload.constData(), QoS, true);
    if (code == MOSQ_ERR_SUCCESS && !fActive.User.isEmpty())
        code = mosquitto_username_pw_set(fMosq, fActive.User.toUtf8().constData(),
                                         fActive.Password.isEmpty() ? nullptr
                                                                    : fActive.Password.toUtf8().constData());
    if (code == MOSQ_ERR_SUCCESS && fActive.Tls) {
        // Without a CA file of its own the broker is trusted as the system trusts web sites.
        const QByteArray caFile = Local(fActive.CaFile);
        code = mosquitto_tls_set(fMosq, caFile.isEmpty() ? nullptr : caFile.constData(),
                                 caFile.isEmpty() ? SystemCaFolder : nullptr, nullptr, nullptr, nullptr);
    }
    if (code == MOSQ_ERR_SUCCESS)
        code = mosquitto_connect_async(fMosq, Local(fActive.Host.trimmed()).constData(), fActive.Port,
                                       KeepAlive_s);
    if (code != MOSQ_ERR_SUCCESS) {
        SessionFailed(ErrorText(code));
        return;
    }
    fConnecting = true;
}

void TMqttPublisher::OnConnect(mosquitto*, void* Self, int Code) {
    static_cast<TMqttPublisher*>(Self)->SessionConnected(Code);
}

void TMqttPublisher::OnPublish(mosquitto*, void* Self, int Mid) {
    static_cast<TMqttPublisher*>(Self)->Published(Mid);
}

void TMqttPublisher::SessionConnected(int Code) {
    fConnecting = false;
    if (Code != 0) {
        // The library ends the connection itself; the loop reports that after this call.
        fRefused = true;
        fLastConnack = Code;
        return;
    }
    fConnectedNow = true;
    fBackoff = FirstBackoff;
    const QString broker = fActive.BrokerText();
    // Reports only on the first connection, after a loss, or after a reported failure, so ordinary
    // connects stay quiet. Drops counted since the last report are folded into the message.
    if (!fEverConnected || fLost || !fLastFailure.isEmpty()) {
        quint64 dropped = 0;
        {
            std::lock_guard lock(fMutex);
            dropped = fShared.Dropped - fDroppedReported;
            fDroppedReported = fShared.Dropped;
        }
        fDropReportTime = TClock::now();
        Report((fEverConnected ? QStringLiteral("MQTT: connection to broker %1 is back")
                               : QStringLiteral("MQTT: connected to broker %1"))
                   .arg(broker) +
               (dropped > 0 ? QStringLiteral("; %1 messages were dropped while it was away").arg(dropped)
                            : QString()));
    }
    fEverConnected = true;
    fLost = false;
    fRefused = false;
    fLastFailure.clear();
    // The broker may have restarted and forgotten its retained messages: they go out first.
    QueueStatus(true);
    // Pushed to the front after the statuses were appended, so "online" goes out first.
    fOutbox.push_front(OnlineMessage(fPrefix, true, Now()));
}

void TMqttPublisher::Published(int Mid) {
    // Only ids in this session's map are counted. EndSession clears the map, so a late
    // acknowledgement from an ended session is ignored.
    if (fInFlight.erase(Mid) > 0) {
        std::lock_guard lock(fMutex);
        ++fShared.Acknowledged;
    }
}

void TMqttPublisher::SessionFailed(const QString& Reason) {
    // Captured before EndSession clears these members.
    const bool wasConnected = fConnectedNow;
    const bool refused = fRefused;
    const int connack = fLastConnack;
    EndSession(false);
    const QString broker = fActive.BrokerText();
    if (wasConnected) {
        fLost = true;
        fLastFailure = Reason;
        // After a loss, the first retry comes after FirstBackoff, whatever doubling happened
        // before.
        fBackoff = FirstBackoff;
        Report(QStringLiteral("MQTT: connection to broker %1 lost: %2; rows go on being written to the "
                              "data logs, and publishing resumes once the broker answers again")
                   .arg(broker, Reason));
        fNextAttempt = TClock::now() + fBackoff;
        return;
    }
    const bool login = refused && (connack == ConnackBadCredentials || connack == ConnackNotAuthorised);
    const QString reason = refused ? Sentence(mosquitto_connack_string(connack)) : Reason;
    // A reason is reported only when it differs from the last one, so a broker that stays down
    // does not add a line on every retry.
    if (reason != fLastFailure) {
        fLastFailure = reason;
        if (login)
            Report(QStringLiteral("MQTT: broker %1 refused the login of user \"%2\": %3. Check the user and "
                                  "password (Preferences > MQTT broker); trying again once a minute")
                       .arg(broker, fActive.User, reason));
        else
            Report(
                QStringLiteral("MQTT: cannot connect to broker %1: %2; trying again, at most once a minute")
                    .arg(broker, reason));
    }
    // A refused login is not retried quickly: the same credentials give the same answer.
    if (login)
        fBackoff = MaxBackoff;
    // Successive delays run 1, 2, 4, 8, 16, 32, 60, 60 s; a refused login goes straight to 60 s.
    fNextAttempt = TClock::now() + fBackoff;
    fBackoff = std::min<std::chrono::seconds>(fBackoff * 2, MaxBackoff);
}

void TMqttPublisher::EndSession(bool Graceful) {
    if (!fMosq)
        return;
    if (Graceful && fConnectedNow) {
        mosquitto_disconnect(fMosq);
        // The disconnect goes out with the next loop; a clean one means no last will.
        for (int i = 0; i < 5 && mosquitto_loop(fMosq, 10, 1) == MOSQ_ERR_SUCCESS; ++i) {
        }
    }
    mosquitto_destroy(fMosq);
    fMosq = nullptr;
    fConnecting = false;
    fConnectedNow = false;
    fRefused = false;
    fLastConnack = 0;
    // Rows and log lines not acknowledged go out again on the next connection, in their order;
    // retained messages are made anew then.
    std::erase_if(fOutbox, [](const TFeedMessage& Message) { return Message.Retain; });
    // Walking the map backwards and pushing each message to the front leaves them in ascending id
    // order, ahead of what was already in the outbox. Entries whose flag is false, the retained
    // ones, are not put back.
    for (auto it = fInFlight.rbegin(); it != fInFlight.rend(); ++it) {
        if (it->second.second)
            fOutbox.push_front(it->second.first);
    }
    fInFlight.clear();
    // Clearing means later comparisons in QueueStatus(false) refer only to statuses sent on the
    // next connection.
    fSentStatus.clear();
    std::lock_guard lock(fMutex);
    fShared.Connected = false;
}

bool TMqttPublisher::SendPending() {
    // At most InFlightWindow messages await acknowledgement; beyond that, sending pauses until
    // Published frees ids.
    while (int(fInFlight.size()) < InFlightWindow) {
        TFeedMessage message;
        bool requeue = true;
        // The outbox (resent rows, status, online) goes out before new items from the shared
        // queue.
        if (!fOutbox.empty()) {
            message = std::move(fOutbox.front());
            fOutbox.pop_front();
            // Retained messages are not requeued after a loss, since status and online are rebuilt
            // on the next connection.
            requeue = !message.Retain;
        } else {
            TItem item;
            {
                std::lock_guard lock(fMutex);
                if (fShared.Queue.empty())
                    return true;
                item = std::move(fShared.Queue.front());
                fShared.Queue.pop_front();
            }
            // Items are formatted only here, on this thread, so the user-interface thread never
            // builds JSON.
            message = item.IsRow ? RowMessage(fPrefix, item.Row) : EventMessage(fPrefix, item.Event);
        }
        if (!Send(message, requeue))
            return false;
    }
    return true;
}

bool TMqttPublisher::Send(const TFeedMessage& Message, bool Requeue) {
    int mid = 0;
    const int code = mosquitto_publish(fMosq, &mid, Message.Topic.constData(), int(Message.Payload.size()),
                                       Message.Payload.constData(), QoS, Message.Retain);
    if (code != MOSQ_ERR_SUCCESS) {
        // The failed message goes back to the front, so it is first after reconnection.
        // SessionFailed then ends the session, which drops it again if it is retained.
        fOutbox.push_front(Message);
        SessionFailed(ErrorText(code));
        return false;
    }
    fInFlight[mid] = {Message, Requeue};
    return true;
}

void TMqttPublisher::QueueStatus(bool All) {
    // keys[i] belongs to fDevices[i], as FeedDeviceKeys keeps the table order.
    const QStringList keys = FeedDeviceKeys(fDevices);
    const TDateTime now = Now();
    for (qsizetype i = 0; i < fDevices.size(); ++i) {
        const auto sent = fSentStatus.constFind(keys[i]);
        // With All false, a device is skipped when the status last sent on this connection equals
        // its current one.
        if (!All && sent != fSentStatus.cend() && *sent == fDevices[i])
            continue;
        fOutbox.push_back(StatusMessage(fPrefix, keys[i], fDevices[i], now));
        fSentStatus.insert(keys[i], fDevices[i]);
        fStatusKeys.insert(keys[i]);
    }
    // A device that is gone (a search replaced the table) leaves no status behind.
    for (auto it = fStatusKeys.begin(); it != fStatusKeys.end();) {
        // A key that earlier got a status but is missing from the new table gets an empty retained
        // message and is forgotten.
        if (keys.contains(*it)) {
            ++it;
            continue;
        }
        fOutbox.push_back(StatusClearMessage(fPrefix, *it));
        fSentStatus.remove(*it);
        it = fStatusKeys.erase(it);
    }
}

void TMqttPublisher::ReportDrops(bool Force) {
    const auto now = TClock::now();
    // Without Force, at most one drop report is made per DropReportInterval; Finish forces a final
    // one.
    if (!Force && now - fDropReportTime < DropReportInterval)
        return;
    quint64 dropped = 0;
    {
        std::lock_guard lock(fMutex);
        dropped = fShared.Dropped - fDroppedReported;
        fDroppedReported = fShared.Dropped;
    }
    fDropReportTime = now;
    // Nothing is reported when nothing was dropped, but the interval still restarts.
    if (dropped > 0)
        Report(
            QStringLiteral("MQTT: %1 messages dropped: the broker %2 did not take them as fast as they came")
                .arg(dropped)
                .arg(fActive.BrokerText()));
}

void TMqttPublisher::Finish() {
    if (!fMosq)
        return;
    // Without a connection there is nothing to send, so the session is only torn down.
    if (!fConnectedNow) {
        EndSession(false);
        return;
    }
    const auto deadline = TClock::now() + FinishTimeout;
    bool offlineQueued = false;
    while (TClock::now() < deadline) {
        if (!SendPending())
            return;
        bool queueEmpty = false;
        {
            std::lock_guard lock(fMutex);
            queueEmpty = fShared.Queue.empty();
        }
        // "offline" is queued only after everything before it has been handed over, so it is the
        // last message. The continue sends it on the next pass.
        if (queueEmpty && fOutbox.empty()) {
            if (!offlineQueued) {
                fOutbox.push_back(OnlineMessage(fPrefix, false, Now()));
                offlineQueued = true;
                continue;
            }
            // Ends early once the broker has acknowledged everything; otherwise the wait stops at
            // FinishTimeout.
            if (fInFlight.empty())
                break;
        }
        const int code = mosquitto_loop(fMosq, 20, 1);
        if (code != MOSQ_ERR_SUCCESS) {
            // On failure the session has already ended, so the graceful disconnect below is
            // skipped.
            SessionFailed(ErrorText(code));
            return;
        }
    }
    ReportDrops(true);
    EndSession(true);
}
