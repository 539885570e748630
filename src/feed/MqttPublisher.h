#pragma once

#include "core/FeedObserver.h"
#include "core/FeedSettings.h"
#include "feed/FeedMessages.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

struct mosquitto;

// Publishes the core's rows, log lines and device status to an MQTT broker. Read only: it
// subscribes to nothing, so nothing from the network reaches a device.
//
// The core calls it on the user-interface thread; each call only files the data under a short
// lock and returns. A thread of its own formats and sends, so that a slow, absent or failing
// broker never delays a tick. Rows and log lines wait in a bounded queue: when it is full the
// oldest is dropped and counted. Status and the online state are kept as their latest value and
// sent again on every connection. Connection attempts back off from 1 s to a minute; a broker
// that refuses the login is tried again only once a minute. Connection loss and return, refusals
// and dropped messages are reported through the log callback, on the user-interface thread.
class TMqttPublisher : public QObject, public TFeedObserver {
    Q_OBJECT
public:
    static constexpr int DefaultQueueCapacity = 10000;
    // Messages handed to the broker and not yet acknowledged, at most.
    static constexpr int InFlightWindow = 100;

    explicit TMqttPublisher(int QueueCapacity = DefaultQueueCapacity, QObject* Parent = nullptr);
    // Says "offline" and sends what is queued (a few seconds at most), then ends the thread.
    ~TMqttPublisher() override;

    // Starts, changes or stops publishing. Settings with a problem (see TFeedSettings::Problem)
    // are reported and publishing stays off.
    void Apply(const TFeedSettings& Settings);
    // As last given to Apply.
    const TFeedSettings& Settings() const { return fSettings; }
    // Receives the publisher's reports, on the thread that created it. The password never
    // appears in them.
    void SetLog(std::function<void(const QString&)> Log) { fLog = std::move(Log); }

    // --- TFeedObserver ---
    void FeedStarted() override;
    void FeedStopped() override;
    void RowWritten(const TFeedRow& Row) override;
    void LogLine(const TFeedEvent& Event) override;
    void DevicesChanged(const QList<TFeedDevice>& Devices) override;

    // For tests and the benchmark: whether the thread is connected now, messages dropped so far,
    // messages the broker has acknowledged so far.
    bool Connected() const;
    quint64 DroppedCount() const;
    quint64 AcknowledgedCount() const;

private:
    struct TItem {
        bool IsRow = false;
        TFeedRow Row;
        TFeedEvent Event;
    };
    using TClock = std::chrono::steady_clock;

    // Everything the two threads share, under fMutex.
    struct TShared {
        std::deque<TItem> Queue;
        quint64 Dropped = 0; // in all
        TFeedSettings Settings;
        bool SettingsChanged = false;
        QList<TFeedDevice> Devices;
        bool DevicesChanged = false;
        bool ProgramStopped = false;
        bool Quit = false;
        bool Connected = false;
        quint64 Acknowledged = 0;
    };

    void Push(TItem&& Item);
    void Wake();
    // Any thread: a report for the log callback.
    void Report(const QString& Text);
    Q_INVOKABLE void DeliverReports();

    // --- The publishing thread ---
    void Run();
    void StartSession();
    void EndSession(bool Graceful);
    // The connection attempt failed or the connection was lost.
    void SessionFailed(const QString& Reason);
    void SessionConnected(int Code);
    void Published(int Mid);
    // Sends what waits, within the in-flight window; false when the connection failed.
    bool SendPending();
    bool Send(const TFeedMessage& Message, bool Requeue);
    void QueueStatus(bool All);
    void ReportDrops(bool Force);
    // Sends what is queued and says "offline", bounded in time, then disconnects.
    void Finish();

    static void OnConnect(mosquitto* Mosq, void* Self, int Code);
    static void OnPublish(mosquitto* Mosq, void* Self, int Mid);

    // User-interface thread.
    TFeedSettings fSettings; // as given
    bool fEnabled = false;   // publishing on and the settings usable
    std::function<void(const QString&)> fLog;
    const int fCapacity;

    mutable std::mutex fMutex;
    std::condition_variable fWake;
    TShared fShared;

    std::mutex fReportMutex;
    std::deque<QString> fReports;

    // Publishing thread only.
    std::thread fThread;
    TFeedSettings fActive;
    QString fPrefix;
    mosquitto* fMosq = nullptr;
    bool fConnecting = false;
    bool fConnectedNow = false;
    bool fRefused = false;       // the broker refused the connection
    int fLastConnack = 0;        // its answer then
    bool fEverConnected = false; // with these settings
    bool fLost = false;          // connection lost and not yet back
    QString fLastFailure;        // reported; the same reason is not reported again
    TClock::time_point fAttemptStart;
    TClock::time_point fNextAttempt;
    std::chrono::seconds fBackoff{1};
    std::deque<TFeedMessage> fOutbox;                       // formatted, to send before the queue
    std::map<int, std::pair<TFeedMessage, bool>> fInFlight; // by message id; sent again after a loss
    QList<TFeedDevice> fDevices;
    QHash<QString, TFeedDevice> fSentStatus; // by key, on this connection
    QSet<QString> fStatusKeys;               // every key given a retained status
    quint64 fDroppedReported = 0;
    TClock::time_point fDropReportTime;
    bool fOnlineSent = false;
};
