// Costs of the gas work the engine loop does for every device on every tick (a unit
// conversion, a table lookup) and of the mixture designer's reports.
#include "gas/GasFlowDetails.h"
#include "gas/GasTable.h"
#include "gas/MixtureCalc.h"

#include <QLoggingCategory>
#include <benchmark/benchmark.h>

namespace {

// Each benchmark calls this before its timed loop, so debug logging is off and the gas module is
// set up before any measured call.
void Quiet() {
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    InitializeGasModule();
}

void BM_ConvertGasFlowGramsToUserUnit(benchmark::State& state) {
    Quiet();
    TGasFlowDetails from = DefaultFlowUnitGrams();
    from.GasFlowValue = 0.05;
    from.GasMolarMass = 28.014;
    TGasFlowDetails to = DefaultFlowUnitMl();
    QString error, report;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertGasFlow(from, to, error, report));
        // The converted value in to is kept live as well as the return value, so the work that
        // fills it cannot be dropped.
        benchmark::DoNotOptimize(to.GasFlowValue);
    }
}
BENCHMARK(BM_ConvertGasFlowGramsToUserUnit);

void BM_GetGas_ID(benchmark::State& state) {
    Quiet();
    const int id = int(state.range(0));
    TGasItem item;
    for (auto _ : state) {
        GetGas_ID(id, item);
        benchmark::DoNotOptimize(item.AlicatID);
    }
}
BENCHMARK(BM_GetGas_ID)->Arg(1)->Arg(206)->Arg(302);

void BM_HumidMixtureReports(benchmark::State& state) {
    Quiet();
    TGasItem mix;
    for (int id : {8, 11, 1001}) {
        TGasItem gas = GetGas_ID(id);
        // Id 1001 gets a mass flow fifty times smaller than the other two components: 0.01 against
        // 0.5.
        gas.MassFlow_gmin = id == 1001 ? 0.01 : 0.5;
        mix.Components.append(gas);
    }
    // Partial pressures are filled once, outside the loop, so only the three reports are timed.
    PopulateComponentPartialPressures(mix);
    const TVecArr conditions = {{0, 1.01325}, {20, 1.01325}, {25, 1.01325}, {25, 1}};
    for (auto _ : state) {
        QString text = PartialPressureReport(mix) + VolumetricFlowTable(mix, conditions) +
                       HumidityTable(mix, conditions);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_HumidMixtureReports);

} // namespace

BENCHMARK_MAIN();
