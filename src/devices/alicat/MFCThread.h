#pragma once

#include "devices/CommState.h"
#include "devices/ExchangeThread.h"
#include "devices/alicat/AlicatData.h"

#include <QString>
#include <optional>

class TAlicatMFC;

// What the MFC worker and the user-interface side hand each other, copied whole.
struct TThreadData {
    bool IsTerminated = false;
    bool ToTerminate = false;
    // Outward the last parsed status frame; inward the wanted Setpoint_pct and GasID.
    TAlicatData DeviceStatus;
    // Not filled by the worker: the raw reply travels in DeviceStatus.Raw.
    QString DeviceStatusRaw;
    // Inward: the user-interface side has written the wanted gas / setpoint at least once.
    // Until then the worker sends neither, so a worker that is quicker than the first engine
    // tick does not select gas 0 or a setpoint nobody asked for.
    bool GasGiven = false;
    bool SetpointGiven = false;
    // Outward: how the controller's line behaved in the last cycle.
    TCommState CommState = csAnswering;
    // Outward: polls in a row that followed a setpoint sent and showed the controller holding
    // another one (a lost or ignored command); 0 once a poll shows what was sent, or no send
    // was needed.
    int SetpointMisses = 0;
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
// Stop: set GUIOut.ToTerminate and wait (letting events run) for GUIIn.IsTerminated, which
// is set only once a poll shows the controller holding setpoint 0.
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

    // Counts the next poll against the setpoint count sent before it.
    void NoteSetpointShown(double heldCount);

    // The last good poll showed the controller at setpoint 0 (initialisation leaves it there);
    // false after a failed poll, so that a wanted 0 keeps going out until a poll confirms it.
    bool fZeroConfirmed = true;
    // The setpoint count sent in this cycle, which the next good poll should show.
    std::optional<double> fSentCount;
};
