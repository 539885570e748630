#include "core/InstrumentWork.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <memory>

void TInstrumentWork::Run(const TBlocking& Blocking) {
    std::unique_ptr<QThread> worker(QThread::create(Blocking));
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
    QMetaObject::invokeMethod(this, std::move(Call), Qt::QueuedConnection);
}
