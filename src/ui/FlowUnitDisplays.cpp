/*
 * Works out what the flow displays show for one device from its maximum flow and two percentages,
 * one for the segment tab and one for direct control. Pumps go through the pump speed calculation,
 * which also yields the pump commands; gas controllers convert a share of the full scale, taken in
 * ml, into the operator's flow unit. The Valid flags tell the caller which fields carry a result.
 */
#include "ui/FlowUnitDisplays.h"

#include "base/NumberFormat.h"
#include "devices/psd4/PumpSpeed.h"
#include "gas/GasFlowDetails.h"

// Takes percent of maxFlow as an ml flow, e.g. 25 % of 200 gives 50, and converts it to the
// device's user unit with that unit's molar mass; conversion errors are dropped and reported only
// as false, leaving value untouched.
static bool ConvertShare(const TDeviceInfo& device, double maxFlow, double percent, double& value) {
    TGasFlowDetails source = DefaultFlowUnitMl();
    source.GasFlowValue = maxFlow * percent / 100.0;
    source.GasMolarMass = device.FlowUnitUser.GasMolarMass;
    TGasFlowDetails target = device.FlowUnitUser;
    QString errors;
    if (!ConvertGasFlow(source, target, errors))
        return false;
    value = target.GasFlowValue;
    return true;
}

static QString PumpResult(const TDeviceInfo& device, double percent, QString& command) {
    TPumpSpeedDetails speed;
    speed.Init();
    speed.SyringeVolume_µl = device.SyringeSizeµL;
    // With 50 % of a 10 µl/min maximum this is 5000; the text below divides by 1000 again and
    // shows 5.
    speed.DesiredDispense_µgpm = percent / 100.0 * device.MaxFlow_µlpm * 1000.0;
    CalcPumpSpeed(speed);
    command = speed.Command;
    const QString pattern = QStringLiteral("####0.### ###");
    QString text = QStringLiteral("Desired/Achievable || ") +
                   FormatFloat(pattern, speed.DesiredDispense_µgpm / 1000.0) + QStringLiteral(" / ") +
                   FormatFloat(pattern, speed.AchievedDispense_µgpm / 1000.0 / speed.FluidDensity) +
                   QStringLiteral(" || ") + device.FlowUnitUser.Name + QStringLiteral(" || Relative error:") +
                   FormatFloat(QStringLiteral("###0.###"), speed.Error_pct) + QStringLiteral(" %");
    // One pass turns each pair of spaces left by the formatted numbers into a single space.
    return text.replace(QStringLiteral("  "), QStringLiteral(" "));
}

TFlowUnitDisplays GasFlowUnitDisplays(const TDeviceInfo& Device, double SegmentFlow_pct,
                                      double DirectFlow_pct) {
    TFlowUnitDisplays displays;
    displays.UnitName = Device.FlowUnitUser.Name;
    if (Device.DevType == dtPump) {
        displays.MaxValid = true;
        // A pump's maximum is shown as stored in µl/min, with no unit conversion.
        displays.MaxFlow = Device.MaxFlow_µlpm;
        // Without a syringe there is no dispense to compute.
        if (Device.SyringeSizeµL <= 0)
            return displays;
        displays.SegmentResult = PumpResult(Device, SegmentFlow_pct, displays.SegmentCommand);
        displays.SegmentValid = true;
        displays.DirectResult = PumpResult(Device, DirectFlow_pct, displays.DirectCommand);
        displays.DirectValid = true;
        return displays;
    }

    const double maxFlow = Device.FlowUnitDevice.GasFlowMax();
    // The negated comparison sends a NaN full scale here as well as zero or a negative one.
    if (!(maxFlow > 0)) {
        // Until the controller has reported its full scale there is no flow to show: say so
        // rather than show a figure that is not the instrument's.
        const QString unknown = QStringLiteral("Full scale not known yet");
        // Marked valid so the caller shows the notice; MaxFlow stays 0.
        displays.MaxValid = displays.SegmentValid = displays.DirectValid = true;
        displays.UnitName = QStringLiteral("(not known yet)");
        displays.SegmentResult = displays.DirectResult = unknown;
        return displays;
    }
    // 100 % gives the maximum in the user's unit; if that conversion fails MaxValid stays false,
    // which the caller shows as a refused conversion.
    if (!ConvertShare(Device, maxFlow, 100.0, displays.MaxFlow))
        return displays;
    displays.MaxValid = true;
    double value = 0;
    // A failed conversion leaves that result empty and its flag false, while the other percentage
    // is still tried.
    if (ConvertShare(Device, maxFlow, SegmentFlow_pct, value)) {
        displays.SegmentValid = true;
        displays.SegmentResult = ShownValue(value) + QLatin1Char(' ') + displays.UnitName;
    }
    if (ConvertShare(Device, maxFlow, DirectFlow_pct, value)) {
        displays.DirectValid = true;
        displays.DirectResult = ShownValue(value) + QLatin1Char(' ') + displays.UnitName;
    }
    return displays;
}
