#include "devices/psd4/PumpSpeed.h"

#include <benchmark/benchmark.h>

// The engine runs this once a second for every pump; the search cost varies with the rate.
static void BM_CalcPumpSpeed(benchmark::State& state) {
    TPumpSpeedDetails d;
    d.Init();
    const double desired = double(state.range(0));
    for (auto _ : state) {
        d.DesiredDispense_µgpm = desired;
        CalcPumpSpeed(d);
        benchmark::DoNotOptimize(d.Command);
    }
}
BENCHMARK(BM_CalcPumpSpeed)->Arg(1)->Arg(100)->Arg(600)->Arg(1000)->Arg(50000)->Arg(200000);

BENCHMARK_MAIN();
