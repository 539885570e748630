/*
 * Checks syringe volumes and applies the operator's settings to a device. ConfigureDevice copies
 * the row by port, sets the fluid, the name, colour, temperature and setpoint, and for non-pumps
 * also the flow unit and the flow check. It stores the copy in fDevicesLocal only when the syringe
 * volume is allowed, and then hands the copy to ApplyConfiguration. The port overload of
 * ApplyConfiguration applies the stored row as it is. SetDesiredSetpoint changes only the stored
 * GUI setpoint.
 */
#include "base/OperatorMessage.h"
#include "core/Core.h"
#include "core/DeviceSettings.h"
#include "gas/GasError.h"
#include "gas/GasTable.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// Only these exact values pass; for example, 20 µL is rejected.
static const double AllowedSyringeVolumes_µL[] = {12.5, 25,   50,   100,  125,  250,
                                                  500,  1000, 1250, 2500, 5000, 12500};

bool AllowedSyringeVolume(double Volume_µL) {
    return std::find(std::begin(AllowedSyringeVolumes_µL), std::end(AllowedSyringeVolumes_µL), Volume_µL) !=
           std::end(AllowedSyringeVolumes_µL);
}

bool TCore::ConfigureDevice(const QString& Port, const TDeviceSettings& Settings) {
    // While instrument work runs, nothing is changed and the call returns false.
    if (RefusedDuringInstrumentWork())
        return false;
    TDeviceInfo device;
    if (!fDevicesLocal.GetDeviceByPort(Port, device)) {
        ShowMessage(QStringLiteral("Saving device configuration failed"));
        return false;
    }
    // Without a FluidID in the settings, the device keeps its current fluid.
    if (Settings.FluidID)
        device.FluidID = *Settings.FluidID;
    if (device.DevType == dtPump) {
        // A pump gets a fixed molar mass, and its unit and flow check settings are left as they
        // were.
        device.FlowUnitUser.GasMolarMass = 10.0;
        fView.MM(QStringLiteral("Selected G(fluid)ID:") + QString::number(device.FluidID));
    } else {
        try {
            device.FlowUnitUser.GasMolarMass = GetGas_ID(device.FluidID).MolarMass();
        } catch (const EGasError& error) {
            // The unit keeps its previous molar mass; the operator learns why.
            ShowMessage(error.Message());
        }
        device.FlowUnitUser.Name = Settings.FlowUnitName;
        device.FlowUnitUser.Temperature = Settings.FlowUnitTemperature;
        device.FlowUnitUser.Pressure_BarA = Settings.FlowUnitPressure_BarA;
        device.FlowUnitUser.GasFlowType = Settings.FlowUnitType;
        // Negative or unreadable values turn the check off rather than making it report at once.
        device.FlowCheckTolerance_pct = std::isfinite(Settings.FlowCheckTolerance_pct)
                                            ? std::max(0.0, Settings.FlowCheckTolerance_pct)
                                            : 0.0;
        device.FlowCheckHold_s =
            std::isfinite(Settings.FlowCheckHold_s) ? std::max(0.0, Settings.FlowCheckHold_s) : 0.0;
    }
    device.NameRole = Settings.NameRole;
    device.Color = Settings.Color;
    device.FluidTemperatureC = Settings.FluidTemperatureC;
    device.Setpoint_gui = Settings.Setpoint_gui;

    if (AllowedSyringeVolume(Settings.SyringeSizeµL)) {
        // The maximum flow is 25 times the syringe volume per minute; for example, 500 µL gives
        // 12500 µL/min.
        device.MaxFlow_µlpm = Settings.SyringeSizeµL * 25;
        device.SyringeSizeµL = Settings.SyringeSizeµL;
        // Kept even when the device then fails to start: the operator need not type it again.
        fDevicesLocal.UpdateDevice(device);
    } else {
        // The syringe keeps its size; everything else is still applied.
        ShowMessage(QStringLiteral("Invalid syring volume, value ignored"));
    }
    // When the volume was rejected, the changed copy reaches ApplyConfiguration without having
    // been stored in fDevicesLocal here.
    return ApplyConfiguration(device);
}

bool TCore::ApplyConfiguration(const QString& Port) {
    TDeviceInfo device;
    if (!fDevicesLocal.GetDeviceByPort(Port, device)) {
        ShowMessage(QStringLiteral("Saving device configuration failed"));
        return false;
    }
    return ApplyConfiguration(device);
}

bool TCore::SetDesiredSetpoint(const QString& Port, double Setpoint_pct) {
    const int index = fDevicesLocal.DeviceIndexByPort(Port);
    if (index < 0)
        return false;
    // The setpoint is stored as given, with no range check; an unknown port returns false above.
    fDevicesLocal[index].Setpoint_gui = Setpoint_pct;
    return true;
}
