#pragma once

#include "base/DateTime.h"
#include "devices/CommState.h"
#include "devices/ExchangeThread.h"

#include <QElapsedTimer>
#include <QString>
#include <optional>

class TPSD4;

// What the pump worker and the user-interface side hand each other, copied whole.
struct TPSD4ThreadData {
    // Outward: monotonic time of the worker's last cycle.
    TMonotonicTime DataTime = 0.0;
    // Inward: the wanted dispense setpoint (fraction 0 to 1 of the pump's maximum) that
    // belongs to Command. Outward: the setpoint of the command last applied; 0 after "TR".
    double Setpoint = 0.0;
    // Inward: the wanted pump command (without address and carriage return).
    // Outward: "TR" after a successful stop.
    QString Command;
    bool ToTerminate = false;
    bool IsTerminated = false;
    // Outward: "Failed to terminate" when a stop attempt failed.
    QString aMessage;
    // Inward: the dispense rate Command achieves, in µL/min (what the syringe can do, which
    // may be less than wanted). Outward: that of the command last applied; 0 after "TR".
    double Achieved_µlpm = 0.0;
    // Outward: how the pump's line behaved in the last answered command or poll, and the
    // pump's own state text ("Ready, No error", "Busy, Syringe overload - ...").
    TCommState CommState = csAnswering;
    QString PumpState;
};

// Writes "Initialization" to the "ThreadPUMP" category once per run. Start-up calls it; the
// first TPSD4Thread calls it too.
void InitializePSD4ThreadModule();

// The worker of the syringe pump. It alone talks to the pump while it runs: whenever the
// wanted command differs from the one the pump last accepted it terminates the running one
// and sends the new one, again in later cycles until the pump takes it; while nothing
// changes it asks the pump for its status every few seconds; when asked to stop, it stops
// the pump.
//
// The object lives in the user-interface thread. The two sides meet only in DataExchange,
// which the worker has run on the user-interface thread once per cycle while it waits:
// the user-interface side writes GUIOut and reads GUIIn, the worker reads ThreadIn and
// writes ThreadOut. No lock guards the records.
//
// Stop: set GUIOut.ToTerminate and wait (letting events run) for GUIIn.IsTerminated.
// Give up: requestInterruption(); the body then makes no further exchange with the
// user-interface thread and ends after at most its current pump operation.
// Destroying the object waits for the body to end.
class TPSD4Thread : public TExchangeThread {
    Q_OBJECT
public:
    explicit TPSD4Thread(QObject* parent = nullptr);
    ~TPSD4Thread() override;

    TPSD4ThreadData GUIIn;
    TPSD4ThreadData GUIOut;
    TPSD4ThreadData ThreadIn;
    TPSD4ThreadData ThreadOut;
    // The device's name or role, for the log.
    QString Name;
    // The driver, connected and initialised by the creator and owned by the thread from then on.
    TPSD4* Pump = nullptr;

protected:
    // ThreadOut to GUIIn, then GUIOut to ThreadIn.
    void CopyRecords() override;
    void Execute() override;

private:
    void ApplyWantedCommand();
    // Sends a command and notes the pump's answer; true when the pump took it.
    bool Send(const QString& command);
    void NoteLine();
    void Log(const QString& text) const;

    // The command the pump last accepted; none before the first.
    std::optional<QString> fApplied;
    QElapsedTimer fClock;
    qint64 fLastPollMs = 0;
};
