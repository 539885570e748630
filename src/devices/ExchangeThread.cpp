#include "devices/ExchangeThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

void TExchangeThread::DataExchange() {
    fHandOffs.load(std::memory_order_acquire);
    CopyRecords();
    fHandOffs.fetch_add(1, std::memory_order_release);
}

bool TExchangeThread::Synchronize() {
    if (isInterruptionRequested())
        return false;
    if (QThread::currentThread() == thread()) {
        DataExchange(); // run on the user-interface thread itself: a blocking hand-off would hang
    } else {
        fHandOffs.fetch_add(1, std::memory_order_release);
        QMetaObject::invokeMethod(this, "DataExchange", Qt::BlockingQueuedConnection);
        fHandOffs.load(std::memory_order_acquire);
    }
    return !isInterruptionRequested();
}

void TExchangeThread::run() {
    Execute();
    fHandOffs.fetch_add(1, std::memory_order_release);
}

void TExchangeThread::WaitForBody() {
    requestInterruption();
    if (QThread::currentThread() == thread()) {
        // The body may be waiting for this thread to run its exchange: deliver it, or both
        // threads would wait for each other. The interruption makes it the last one.
        while (!wait(QDeadlineTimer(20)))
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    } else {
        wait();
    }
    fHandOffs.load(std::memory_order_acquire); // the body's last writes to the driver
}
