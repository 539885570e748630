#pragma once

#include "base/DateTime.h"
#include "core/DeviceTypes.h"
#include "devices/CommState.h"

#include <QList>
#include <QString>
#include <optional>

// One device as the live feed describes it: in a data row (with the value of that row, when
// the device had fresh data) and as its status.
struct TFeedDevice {
    QString Port; // the full port name, the device table's key
    QString NameRole;
    QString TypeName;
    QString ProductName;
    QString Fluid;
    bool IsPump = false;
    bool Configured = false; // has a worker thread
    tDeviceControlMode Mode = dcmIdle;
    TCommState State = csAnswering;
    // What the engine last handed to the device, while it runs (direct or segment mode).
    std::optional<double> Setpoint_pct;
    std::optional<double> FullScale; // once known, in FullScaleUnit
    QString FullScaleUnit;
    // The row's flow (MFC) or dispense rate (pump) in Unit; none without fresh data.
    std::optional<double> Value;
    QString Unit;

    bool operator==(const TFeedDevice&) const = default;
};

// One data row as it was written to the data table and the CSV log.
struct TFeedRow {
    TDateTime Time = 0;
    QList<TFeedDevice> Devices; // configured devices, in table order
};

// One log-pane line.
struct TFeedEvent {
    TDateTime Time = 0;
    QString Text; // without the pane's time stamp
    QString Port; // the device the line is about, when it names one
};

// What the core tells a live feed (a publisher to the lab's broker). Called on the
// user-interface thread, inside ticks and commands: an implementation hands the data on and
// returns at once; it never blocks and never changes anything in the core.
class TFeedObserver {
public:
    virtual ~TFeedObserver() = default;
    // The program runs (window created) / ends (window closing, after the last row).
    virtual void FeedStarted() = 0;
    virtual void FeedStopped() = 0;
    virtual void RowWritten(const TFeedRow& Row) = 0;
    virtual void LogLine(const TFeedEvent& Event) = 0;
    // Every device of the table, whenever any of them changed (its status, or the set).
    virtual void DevicesChanged(const QList<TFeedDevice>& Devices) = 0;
};
