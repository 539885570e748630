#include "core/InstrumentWork.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <memory>

void TInstrumentWork::Run(const TBlocking& Blocking) {
    // The flag shows a thread checker that the work's writes come before this thread reads them:
    // the wait below is Qt's, which it cannot see.
    std::atomic<bool> ended = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        Blocking();
        ended.store(true, std::memory_order_release);
    }));
    QEventLoop loop;
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec();
    // The loop also ends when the application quits: the work is then told to stop at its next
    // step and waited for with events still running, since a worker's hand-over may need them.
    while (!worker->wait(QDeadlineTimer(20))) {
        Cancel();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    (void)ended.load(std::memory_order_acquire);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TInstrumentWork::Begin() {
    fBusy = true;
    fCancelled = false;
}

void TInstrumentWork::End() {
    fBusy = false;
    fCancelled = false;
}

void TInstrumentWork::Post(std::function<void()> Call) {
    {
        std::lock_guard lock(fPostedMutex);
        fPosted.push_back(std::move(Call));
    }
    QMetaObject::invokeMethod(this, "RunPosted", Qt::QueuedConnection);
}

void TInstrumentWork::RunPosted() {
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(fPostedMutex);
            if (fPosted.empty())
                return;
            call = std::move(fPosted.front());
            fPosted.pop_front();
        }
        call();
    }
}
