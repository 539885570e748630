#pragma once

#include "devices/CommState.h"
#include "devices/alicat/AlicatData.h"

#include <QChar>
#include <QString>
#include <functional>
#include <memory>

class TSerialPort;

// Initialisation profiles; the one for the gas mixer and humidifier instruments.
enum TAlicatInitialize { TAIVantorRusko };

// Told before every exchange of an initialisation which one comes next (from 1) of how many;
// a false answer ends the initialisation there. Runs on the initialising thread.
using TInitStepWatch = std::function<bool(int Step, int StepCount)>;

// Writes "Initialization" to the "MFC" category once per run. Start-up calls it; the first
// TAlicatMFC or SendASCII calls it too.
void InitializeAlicatMFCModule();

// One exchange with an Alicat controller at 19200 baud on a port object of its own: sends
// aMessage plus a carriage return and waits up to 2.5 s for the reply when asked. True when
// the exchange succeeded. aStatus always ends in "\rDuration: ss:zzz", so callers judge
// success by the result, not by an empty status.
bool SendASCII(const QString& aPort, const QString& aMessage, bool aWaitForReply, QString& aStatus,
               QString& aReply);

// Speaks the Alicat ASCII protocol to one mass-flow controller: initialisation for remote
// control, gas selection with full-scale read-back, status polls and setpoints. Owned and
// used by one thread at a time; every operation is a blocking serial exchange and reports
// failures by its result, never by throwing.
class TAlicatMFC {
public:
    TAlicatMFC();
    ~TAlicatMFC();
    TAlicatMFC(const TAlicatMFC&) = delete;
    TAlicatMFC& operator=(const TAlicatMFC&) = delete;

    // The driver's own port object; its Port is set by whoever creates the driver.
    TSerialPort* COM() const { return aPort.get(); }
    quint64 ModbusAddr() const { return aModbusAddr; }
    void SetModbusAddr(quint64 value) { aModbusAddr = value; }
    QChar DeviceID() const { return aDeviceID; }
    void SetDeviceID(QChar value) { aDeviceID = value; }

    // Runs the initialisation exchanges; true when every checked reply matched. A mismatch
    // does not stop the sequence; Watch may (the result is then false). Each exchange sets
    // LastCommState: a reply of any kind counts as answering.
    bool Initialize(TAlicatInitialize Scheme, const TInitStepWatch& Watch = {});
    // Brings the controller to gas theData.GasID (0 to 210) and reads back the full scale. A
    // gas change forgets the old full scale; a full scale that was not understood is asked
    // for again at the next call, even when the gas is already set.
    bool ChangeGas(TAlicatData& theData);
    // Polls one status frame into theData; false (theData unchanged) when the exchange
    // failed or the reply is not a complete status frame of this unit.
    bool ReadStatus(TAlicatData& theData);
    // Sends theData.Setpoint_pct as counts (64000 = 100 %).
    bool ApplySetpoint_pct(TAlicatData& theData);

    // Tag in front of the reply in TAlicatData::Raw.
    QString Role = QStringLiteral("A");
    // Gas the controller is believed to be set to; -1 until the first gas change.
    qint32 GasID = -1;
    // Full-scale flow in g/min, read after every gas change; 0 while not known.
    double MaxFlow_gpm = 0.0;
    // How the line behaved in the last exchange of Initialize, ChangeGas, ReadStatus or
    // ApplySetpoint_pct.
    TCommState LastCommState = csAnswering;

private:
    // Asks for the full scale; sets MaxFlow_gpm only from a reply of this unit in a known unit.
    void ReadFullScale();
    // Notes how an exchange went; false when it failed on the line.
    bool NoteTransport(const QString& status);

    std::unique_ptr<TSerialPort> aPort;
    quint64 aModbusAddr = 0;
    QChar aDeviceID = QLatin1Char('A');
};
