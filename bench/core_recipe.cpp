// Cost of one recipe evaluation with its mixture report: the Mixtures tab runs it on every
// keystroke in the recipe or the mixture name.
#include "core/DevicesLocal.h"
#include "core/Recipe.h"
#include "gas/GasTable.h"

#include <QLoggingCategory>
#include <benchmark/benchmark.h>

namespace {

// Air on COMX, nitrogen on COMY and a pump dispensing water.
TDevicesLocal BenchDevices() {
    TDevicesLocal devices;
    for (TDeviceInfo device : DemoDevices()) {
        device.FluidID = device.COMPort == QLatin1String("COMX") ? 0 : 8;
        devices.Append(device);
    }
    TDeviceInfo pump;
    pump.COMPort = QStringLiteral("/tmp/bench/pump");
    pump.DevType = dtPump;
    pump.FluidID = 1001;
    pump.SyringeSizeµL = 12.5;
    pump.MaxFlow_µlpm = 312.5;
    devices.Append(pump);
    return devices;
}

void BM_EvaluateHumidRecipe(benchmark::State& state) {
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    InitializeGasModule();
    const TDevicesLocal devices = BenchDevices();
    const QString recipe = QStringLiteral("COMX 50\nCOMY 20 R\n/tmp/bench/pump 10");
    for (auto _ : state) {
        TRecipeEvaluation result = EvaluateRecipe(recipe, QStringLiteral("Wet"), devices);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_EvaluateHumidRecipe)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
