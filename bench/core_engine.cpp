#include "BenchMain.h"
#include "EngineBench.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>

// The cost of the engine's work on the user-interface thread: one tick with N configured
// controllers delivering fresh frames and a data table of a given length, and the data log's
// minute snapshots over a simulated day.

namespace {

void BM_EngineTick(benchmark::State& state) {
    TBench bench(int(state.range(0)));
    // The minute snapshot is measured on its own below.
    bench.Core().SetLastDataSave(1e9);
    while (bench.Core().MemoData().LineCount() < state.range(1))
        bench.Tick();
    for (auto _ : state)
        bench.Tick();
    state.counters["lines_at_end"] = double(bench.Core().MemoData().LineCount());
}
BENCHMARK(BM_EngineTick)
    ->ArgNames({"devices", "lines"})
    ->ArgsProduct({{1, 4, 8, 16}, {0, 30000, 200000}})
    ->Unit(benchmark::kMicrosecond);

// One minute snapshot of the data log (whole table, written atomically) at a table length.
void BM_MinuteSnapshot(benchmark::State& state) {
    TBench bench(2);
    bench.Core().SetLastDataSave(1e9);
    while (bench.Core().MemoData().LineCount() < state.range(0))
        bench.Tick();
    for (auto _ : state)
        bench.Core().FlowDataSave(true, QStringLiteral("bench"));
    state.counters["bytes"] = double(bench.Core().MemoData().FileText().size());
}
BENCHMARK(BM_MinuteSnapshot)->ArgName("lines")->Arg(30000)->Arg(200000)->Unit(benchmark::kMillisecond);

// What the minute snapshots write in a simulated day of one-second ticks: each minute's file
// holds the whole table so far, so the total grows with the square of the run time.
void BM_SnapshotBytesPerDay(benchmark::State& state) {
    for (auto _ : state) {
        TBench bench(int(state.range(0)));
        bench.Core().SetLastDataSave(1e9);
        double bytes = 0;
        for (int second = 1; second <= 86400; ++second) {
            bench.Tick(1.0);
            if (second % 60 == 0)
                bytes += double(bench.Core().MemoData().FileText().size());
        }
        state.counters["bytes_per_day"] = bytes;
        state.counters["lines_per_day"] = double(bench.Core().MemoData().LineCount());
        state.counters["last_snapshot_bytes"] = double(bench.Core().MemoData().FileText().size());
    }
}
BENCHMARK(BM_SnapshotBytesPerDay)
    ->ArgName("devices")
    ->Arg(2)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
