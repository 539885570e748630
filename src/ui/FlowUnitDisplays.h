#pragma once

#include "core/DeviceInfo.h"

#include <QString>

// What the flow displays of the segment and direct-control tabs show for a device: its
// maximum flow and the flows that two percentages give, in the operator's unit.
struct TFlowUnitDisplays {
    bool MaxValid = false; // false: the unit conversion refused; nothing is shown
    double MaxFlow = 0;
    QString UnitName;
    bool SegmentValid = false;
    QString SegmentResult;
    bool DirectValid = false;
    QString DirectResult;
    QString SegmentCommand; // the pump commands found, for the log pane
    QString DirectCommand;
};

TFlowUnitDisplays GasFlowUnitDisplays(const TDeviceInfo& Device, double SegmentFlow_pct,
                                      double DirectFlow_pct);
