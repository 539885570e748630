#pragma once

#include "devices/ExchangeThread.h"
#include "devices/alicat/AlicatData.h"

#include <QString>

class TAlicatMFC;

// What the MFC worker and the user-interface side hand each other, copied whole.
struct TThreadData {
    bool IsTerminated = false;
    bool ToTerminate = false;
    // Outward the last parsed status frame; inward the wanted Setpoint_pct and GasID.
    TAlicatData DeviceStatus;
    // Not filled by the worker: the raw reply travels in DeviceStatus.Raw.
    QString DeviceStatusRaw;
};

// Writes "Initialization" to the "ThreadMFC" category once per run. Start-up calls it; the
// first TMFCThread calls it too.
void InitializeMFCThreadModule();

// The worker of one mass-flow controller, real or simulated. It alone talks to its
// controller: initialises it, then keeps it on the wanted gas and setpoint and polls it.
//
// The object lives in the user-interface thread. The two sides meet only in DataExchange,
// which the worker has run on the user-interface thread once per cycle while it waits:
// the user-interface side writes GUIOut and reads GUIIn, the worker reads ThreadIn and
// writes ThreadOut. No lock guards the records.
//
// Stop: set GUIOut.ToTerminate and wait (letting events run) for GUIIn.IsTerminated.
// Give up: requestInterruption(); the body then makes no further exchange with the
// user-interface thread and ends after at most its current serial exchange.
// Destroying the object waits for the body to end.
class TMFCThread : public TExchangeThread {
    Q_OBJECT
public:
    explicit TMFCThread(QObject* parent = nullptr);
    ~TMFCThread() override;

    TThreadData GUIIn;
    TThreadData GUIOut;
    TThreadData ThreadIn;
    TThreadData ThreadOut;
    // Prefix of the log lines; the creator sets the port name.
    QString Name;
    // Identification in the creation log line; the creator sets the port name.
    QString ThreadID;
    // The driver, set up by the creator and owned by the thread from then on.
    TAlicatMFC* MFC = nullptr;
    // A demo controller: no serial traffic, made-up readings.
    bool Simulated = false;

protected:
    // ThreadOut to GUIIn, then GUIOut to ThreadIn.
    void CopyRecords() override;
    void Execute() override;

private:
    void SimulatedCycle();
    void ControllerCycle();
    void ApplyWantedSetpoint(const TAlicatData& status);
    void Log(const QString& text) const;
};
