#pragma once

#include "base/DateTime.h"
#include "core/DeviceTypes.h"
#include "core/DeviceWatch.h"
#include "devices/CommState.h"
#include "gas/GasFlowDetails.h"
#include "segments/SegmentProgramCache.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class TMFCThread;
class TPSD4Thread;

// Everything known about one instrument. A value record: copies share (borrow) the thread and
// LED references, which belong to the row of the device table. The graph series are kept by
// the window, keyed by COMPort.
struct TDeviceInfo {
    QString COMPort; // the row's key; "COMX", "COMY" for the demo devices
    QString NameRole;
    tDeviceType DevType = dtMFCA;
    TRtColor Color = 0;
    double SyringeSizeµL = 0;
    double FluidTemperatureC = 0;
    qint32 FluidID = 0; // gas table AlicatID; 1001 water for the pump; -1 none chosen
    double MaxFlow_µlpm = 0;
    TGasFlowDetails FlowUnitDevice; // the MFC's own unit with its full scale
    TGasFlowDetails FlowUnitUser;   // the operator's display unit
    double Setpoint_pct = 0;        // what direct mode sends
    double Setpoint_gui = 0;        // last value entered while this device had the focus
    tDeviceControlMode ControlMode = dcmSegment;
    QString SegmentProgram;
    TSegmentProgramCache SegmentCache; // the engine's parsed SegmentProgram, read again when it changes
    TSegProgTermination SegmentProgramTermination = tspttKeep;
    TMonotonicTime FlowStartTime = 0; // monotonic: elapsed program time survives clock changes
    QString Errors;
    // The flow check of a controller: measured flow against setpoint, a tolerance in % of full
    // scale held longer than a time; 0 in either turns the check off.
    double FlowCheckTolerance_pct = DefaultFlowCheckTolerance_pct;
    double FlowCheckHold_s = DefaultFlowCheckHold_s;
    TDeviceWatch Watch;             // what the core found while watching the device run
    TMonotonicTime LastHandled = 0; // monotonic time stamp of the last MFC frame the engine consumed
    TMFCThread* ThreadMFC = nullptr;
    TPSD4Thread* ThreadPump = nullptr;
    QObject* Led = nullptr; // owned by the view; the core only hands it back
    QList<tDatapoint> Data;

    // Minutes since FlowStartTime on the monotonic clock (never started: since the clock's origin).
    double Elapsed_min() const;
    // The short name of an MFC's gas ("Mixture" for mixtures, "Unconfigured" for -1), "Pump"
    // for the pump. An identifier the gas table does not hold raises EGasError.
    QString Fluidname() const;
    // How StartThread runs a pump's connection, initialisation and wait (up to 15 s) before its
    // worker exists: Run runs that part and returns once it has ended (by default at once, on
    // the calling thread); Watch is told the seconds left of the wait and may end it early.
    struct TBlockingStart {
        std::function<void(const std::function<void()>& Part)> Run;
        std::function<bool(double SecondsLeft)> Watch;
    };
    // Creates and starts the worker thread and its driver; false when the record already has a
    // thread, its type has none, or it is a pump that does not answer. Reconnect: the device
    // was configured before and is brought back; a pump then counts when it answers in any
    // state, and gets its worker even when it does not answer.
    bool StartThread(const TBlockingStart& Blocking = {}, bool Reconnect = false);
    // A device is configured while it has a worker thread.
    bool Configured() const { return ThreadMFC != nullptr || ThreadPump != nullptr; }
    // A configured device that drives its instrument: a segment program, or a direct setpoint
    // other than 0.
    bool Running() const {
        return Configured() && (ControlMode == dcmSegment || (ControlMode == dcmDirect && Setpoint_pct != 0));
    }
};

// "g/min" with placeholder reference conditions, for mass flows.
void InitMassFlowUnit(TGasFlowDetails& Unit);

// How the device's line behaved in its worker's last cycle, as the worker last handed it over;
// csAnswering without a worker.
TCommState DeviceCommState(const TDeviceInfo& Device);
// The device list's "State" cell: "Unknown" without a thread; while the line has a fault its
// cell ("No reply", "Port gone", ...); else "Setpoint not taken" or "Flow off setpoint" while
// that lasts; else "Segment", "Direct", "Ready".
QString DeviceStateText(const TDeviceInfo& Device);
// The device list's "Device" cell once a device was shown: TypeName, and for a real MFC ":" and
// the short name of its gas ("Undefined" when the gas table has none).
QString DeviceListDeviceText(const TDeviceInfo& Device);
