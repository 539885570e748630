#pragma once

#include "devices/discovery/DeviceTools.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QThread;
class TPSD4;

// Watches a pump tool's work (priming, a syringe move) to its end on a thread of its own,
// after the tool itself has returned, and tells how it ended. The driver that sent the
// tool's command is handed over and asks the pump about once a second, within a bound.
class TPumpWorkWatch {
public:
    // Called on the watching thread once the work has ended (or the watch was cancelled),
    // with the pump's state text ("Ready, Syringe overload - ...").
    using TEnded = std::function<void(TPumpWorkEnd End, const QString& PumpState)>;

    TPumpWorkWatch(const QString& Port, std::unique_ptr<TPSD4> Pump, double Bound_s, TEnded Ended);
    // Cancels the watch and waits for its thread (at most one query of the pump).
    ~TPumpWorkWatch();
    TPumpWorkWatch(const TPumpWorkWatch&) = delete;
    TPumpWorkWatch& operator=(const TPumpWorkWatch&) = delete;

    QString Port() const { return fPort; }
    // Whether the thread still watches.
    bool Watching() const { return !fEnded.load(); }
    // Ends the watch at its next step and waits for it.
    void Cancel();

private:
    QString fPort;
    std::unique_ptr<TPSD4> fPump;
    std::unique_ptr<QThread> fThread;
    std::atomic<bool> fCancelled = false;
    std::atomic<bool> fEnded = false;
};
