#include "base/LogCategories.h"
#include "gas/GasFlowDetails.h"

namespace {

struct TGasFlowPresets {
    TGasFlowDetails Grams;
    TGasFlowDetails Ml;
    TGasFlowDetails Pump;
};

TGasFlowPresets MakePresets() {
    LogInitialization(lcGasFlow());
    TGasFlowPresets p;

    p.Grams.Name = QStringLiteral("g/min");
    p.Grams.GasFlowType = gfuGrams;
    p.Grams.GasFlowVolumeUnit = gfvuUndefined;
    p.Grams.GasFlowTimeUnit = gfMinute;
    p.Grams.Temperature = 0.0;
    p.Grams.TemperatureUnit = tuC;
    p.Grams.Pressure_BarA = StandardPressure_BarA;

    p.Ml.Name = QStringLiteral("ml/min");
    p.Ml.GasFlowType = gfuVolumetric;
    p.Ml.GasFlowVolumeUnit = gfvuMLN;
    p.Ml.GasFlowTimeUnit = gfMinute;
    p.Ml.Temperature = 25.0;
    p.Ml.TemperatureUnit = tuC;
    p.Ml.Pressure_BarA = StandardPressure_BarA;
    p.Ml.GasName = QStringLiteral("Air (Default)");
    p.Ml.GasMolarMass = 28.9647;

    // Pump flows are shown in this unit but never converted: the volume unit stays mL-sized.
    p.Pump.Name = QStringLiteral("µl/min");
    p.Pump.GasFlowType = gfuVolumetric;
    p.Pump.GasFlowVolumeUnit = gfvuMLN;
    p.Pump.GasFlowTimeUnit = gfMinute;
    p.Pump.Temperature = 20.0;
    p.Pump.TemperatureUnit = tuC;
    p.Pump.Pressure_BarA = StandardPressure_BarA;
    return p;
}

// A function-local static: built on first use from any thread, alive until the process ends,
// and free of the start-up order problems of global objects.
TGasFlowPresets& Presets() {
    static TGasFlowPresets presets = MakePresets();
    return presets;
}

} // namespace

TGasFlowDetails& DefaultFlowUnitGrams() {
    return Presets().Grams;
}
TGasFlowDetails& DefaultFlowUnitMl() {
    return Presets().Ml;
}
TGasFlowDetails& DefaultFlowUnitPump() {
    return Presets().Pump;
}

void InitializeGasFlowUnits() {
    Presets();
}
