#pragma once

#include "core/DeviceTypes.h"
#include "core/DeviceWatch.h"
#include "gas/GasFlowDetails.h"

#include <QString>
#include <optional>

// What the configuration tab sets on one device: the values of its controls, read for the type
// of the device shown. The core takes them into the device's record (TCore::ConfigureDevice).
struct TDeviceSettings {
    QString NameRole;
    TRtColor Color = 0;
    // The identifier of the chosen fluid row; none when the header row (or no row) is chosen,
    // which keeps the device's fluid.
    std::optional<qint32> FluidID;
    double FluidTemperatureC = 0;
    double Setpoint_gui = 0;
    // The syringe box; for an MFC what it last showed. Only the allowed volumes are taken.
    double SyringeSizeµL = 0;
    // The operator's flow unit of an MFC; a pump keeps its own.
    QString FlowUnitName;
    double FlowUnitTemperature = 0;
    double FlowUnitPressure_BarA = 0;
    TGasFlowType FlowUnitType = gfuVolumetric;
    // The flow check of a controller: tolerance in % of full scale, hold in seconds (0: off).
    double FlowCheckTolerance_pct = DefaultFlowCheckTolerance_pct;
    double FlowCheckHold_s = DefaultFlowCheckHold_s;
};

// The pump syringes there are, in µL; the pump's maximum flow is 25 times the volume per minute.
bool AllowedSyringeVolume(double Volume_µL);
