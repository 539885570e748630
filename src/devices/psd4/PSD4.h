#pragma once

#include "devices/CommState.h"
#include "devices/psd4/PSD4State.h"
#include "serial/SerialResponse.h"

#include <QChar>
#include <QString>
#include <functional>
#include <memory>

class QThread;
class TSerialPort;

// Told before every query of a wait for the pump how many seconds of its limit are left; a
// false answer ends the wait at once, as if the pump had not become free. Runs on the waiting
// thread.
using TPumpWaitWatch = std::function<bool(double SecondsLeft)>;

// Writes "Initialization" to the "PSD4 interface" category once per run. Start-up calls it;
// the first TPSD4 calls it too.
void InitializePSD4Module();

// Drives one PSD/4 syringe pump over its ASCII protocol (9600 baud, 8N1): checks that a pump
// answers, sends addressed commands and decodes the status character of every answer into
// State and Busy. Used by one thread at a time; every answered command is a blocking
// exchange.
class TPSD4 {
public:
    TPSD4();
    ~TPSD4();
    TPSD4(const TPSD4&) = delete;
    TPSD4& operator=(const TPSD4&) = delete;

    // Opens the driver on a port and asks the pump to identify itself; true when a ready pump
    // answered.
    bool Connect(const QString& aCOMPort);
    // Connect for a pump being brought back: true when a pump answered at all, busy or stopped
    // on an error that only an initialisation clears; State and Busy then follow its answer.
    bool ConnectAnyState(const QString& aCOMPort);
    // The port object belongs to Thread from now on (call on the thread it belongs to now):
    // a driver made on a helper thread is handed to the thread that goes on using it.
    void MovePortToThread(QThread* Thread);
    // Sends "/" + address + aCommand + CR. True when an answer was wanted, the pump state was
    // defined and the exchange ran (the answer's status character then updates State and
    // Busy, even after a transport failure); false without a wanted answer or on an
    // unconnected driver (nothing is sent then).
    bool SendCommand(const QString& aCommand, TSerialResponse& aResponse, bool aWantAnswer);
    // Decodes a reply's status character into State and Busy. A reply shorter than three
    // characters changes nothing; when it is not empty it is shown to the operator with the
    // port (an empty one is a time-out, which LastCommState reports).
    void SetStatus(const TSerialResponse& aResponse);
    // True when the last answered command was taken: a well-formed reply without an error.
    // A pump that refuses a command because it is busy answers with an error code.
    bool LastCommandAccepted() const { return LastCommState == csAnswering; }
    // "Ready, No error", "Busy, Syringe overload - Occurs when ...".
    QString StatusAsString() const;
    // Sends the initialisation command and marks the driver initialised. Feedback is kept as
    // the caller passed it.
    void Initialize(const QString& aCommand, QString& Feedback);
    // Terminates the running command and waits (up to 5 s) until the pump is idle; true when
    // it is idle without error.
    bool Stop();
    // Queries until the pump is idle or TimeOut_s has passed; true when it became idle in time.
    bool WaitUntilFree(double TimeOut_s, const TPumpWaitWatch& Watch = {});

    bool Initialized() const { return pInitialized; }
    EnumPumpState State() const { return pState; }
    bool Busy() const { return pBusy; }

    QChar pAddressASCII = QLatin1Char('1');
    EnumInterfaceType DataInterface = it_ASCII;
    // The last command sent with a wanted answer (without address and carriage return).
    QString LastCommand;
    // How the pump's line behaved in the last answered command.
    TCommState LastCommState = csAnswering;
    // The port object; null until Connect.
    TSerialPort* COM() const { return fCOM.get(); }

private:
    bool pInitialized = false;
    EnumPumpState pState = ps_Undefined;
    bool pBusy = false;
    std::unique_ptr<TSerialPort> fCOM;
};
