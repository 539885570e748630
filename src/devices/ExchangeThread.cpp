#include "devices/ExchangeThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <chrono>

namespace {
// How often a waiting worker looks whether it was told to give up.
constexpr std::chrono::milliseconds GiveUpPoll{20};
} // namespace

void TExchangeThread::DataExchange() {
    {
        std::lock_guard lock(fMutex);
        CopyRecords();
        // The stop was wanted before this copy, so the worker's record now holds it.
        fStopDelivered = fStopWanted.load();
        fExchangeDone = true;
        fExchanged.notify_all();
    }
    emit Exchanged();
}

bool TExchangeThread::Synchronize() {
    if (isInterruptionRequested())
        return false;
    if (QThread::currentThread() == thread()) {
        DataExchange(); // run on the user-interface thread itself: a blocking hand-off would hang
        return !isInterruptionRequested();
    }
    std::unique_lock lock(fMutex);
    fExchangeDone = false;
    QMetaObject::invokeMethod(this, "DataExchange", Qt::QueuedConnection);
    while (!fExchangeDone) {
        // A worker that gives up leaves the queued exchange behind; it runs harmlessly (the body
        // no longer touches the records) or is discarded with the object.
        if (isInterruptionRequested())
            return false;
        fExchanged.wait_for(lock, GiveUpPoll);
    }
    return !isInterruptionRequested();
}

bool TExchangeThread::PauseMs(int ms) {
    for (int left = ms; left > 0; left -= int(GiveUpPoll.count())) {
        if (isInterruptionRequested())
            return false;
        if (fStopWanted && !fStopDelivered)
            break;
        msleep(unsigned(std::min<qint64>(left, GiveUpPoll.count())));
    }
    return !isInterruptionRequested();
}

void TExchangeThread::run() {
    Execute();
    std::lock_guard lock(fMutex); // publishes the body's last writes to WaitForBody
}

void TExchangeThread::WaitForBody() {
    requestInterruption();
    if (QThread::currentThread() == thread()) {
        // Deliver a pending exchange as well, so the body never waits for this thread.
        while (!wait(QDeadlineTimer(20)))
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    } else {
        wait();
    }
    std::lock_guard lock(fMutex); // the body's last writes to the driver are visible from here
}
