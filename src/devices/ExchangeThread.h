#pragma once

#include <QThread>
#include <atomic>

// The hand-off shared by the device workers. The object lives in the user-interface thread;
// the worker body meets it only in DataExchange, which the worker has run on the
// user-interface thread once per cycle while it waits. No lock guards the exchanged records.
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

protected:
    // The two whole-record copies of DataExchange.
    virtual void CopyRecords() = 0;
    // Has the user-interface thread run DataExchange and waits for it; false when the thread
    // was told to give up, before or while waiting.
    bool Synchronize();
    // Runs the body; derived classes put their loop in Execute.
    void run() override;
    virtual void Execute() = 0;
    // Asks the body to give up and waits until it has ended; derived destructors call it
    // before they free their driver.
    void WaitForBody();

private:
    // Makes the ordering that the blocking hand-off and the wait for the body's end already
    // give visible to thread checkers, which do not see inside the toolkit's waits.
    std::atomic<int> fHandOffs{0};
};
