#include "core/PumpWorkWatch.h"

#include "devices/psd4/PSD4.h"

#include <QThread>

TPumpWorkWatch::TPumpWorkWatch(const QString& Port, std::unique_ptr<TPSD4> Pump, double Bound_s, TEnded Ended)
    : fPort(Port), fPump(std::move(Pump)) {
    fThread.reset(QThread::create([this, Bound_s, Ended = std::move(Ended)] {
        const TPumpWorkEnd end = WatchPumpWork(*fPump, Bound_s, [this] { return !fCancelled.load(); });
        Ended(end, fPump->StatusAsString());
        fEnded.store(true, std::memory_order_release);
    }));
    fThread->start();
}

TPumpWorkWatch::~TPumpWorkWatch() {
    Cancel();
}

void TPumpWorkWatch::Cancel() {
    fCancelled.store(true);
    fThread->wait();
    // Qt's wait is invisible to a thread checker; the flag shows it the watch's work came first.
    (void)fEnded.load(std::memory_order_acquire);
}
