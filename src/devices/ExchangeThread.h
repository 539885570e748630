#pragma once

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

// The hand-off shared by the device workers. The object lives in the user-interface thread;
// the worker body meets it only in DataExchange, which the worker has run on the
// user-interface thread once per cycle while it waits. The exchanged records themselves are
// never locked: each side touches only its own pair, and the hand-off orders the copies.
//
// Give up: requestInterruption(); the body then makes no further exchange with the
// user-interface thread and ends after at most its current instrument operation.
class TExchangeThread : public QThread {
    Q_OBJECT
public:
    explicit TExchangeThread(QObject* parent = nullptr) : QThread(parent) {}

    // Copies the worker's outward record to the user-interface side's, then the user-interface
    // side's inward record to the worker's. Runs on the user-interface thread.
    Q_INVOKABLE void DataExchange();
    // Tells a worker in its pause after a failed cycle that a stop is wanted, so that the stop
    // goes out at once rather than after the pause. The stop itself still arrives through the
    // inward record. Any thread.
    void WakeForStop() { fStopWanted = true; }

signals:
    // Emitted on the user-interface thread after each DataExchange: the worker's fresh state
    // is in its GUIIn record.
    void Exchanged();

protected:
    // The two whole-record copies of DataExchange.
    virtual void CopyRecords() = 0;
    // Has the user-interface thread run DataExchange and waits for it; false when the thread
    // was told to give up, before or while waiting.
    bool Synchronize();
    // Runs the body; derived classes put their loop in Execute.
    void run() override;
    virtual void Execute() = 0;
    // Sleeps ms in short slices, so that giving up is not held up; false when told to give up.
    // A stop wanted but not yet handed over ends it early; once the worker's record holds the
    // stop, pauses are whole again, so a line that fails at once is not hammered while the stop
    // is retried.
    bool PauseMs(int ms);
    // Asks the body to give up and waits until it has ended; derived destructors call it
    // before they free their driver.
    void WaitForBody();

private:
    // A blocking hand-off built from a queued call and a condition variable rather than a
    // blocking queued connection: the worker can notice a request to give up while it waits,
    // and thread checkers see the ordering the hand-off gives.
    std::mutex fMutex;
    std::condition_variable fExchanged;
    bool fExchangeDone = false;
    std::atomic<bool> fStopWanted = false;
    std::atomic<bool> fStopDelivered = false;
};
