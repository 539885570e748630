#include "segments/SegmentTable.h"

#include <benchmark/benchmark.h>

namespace {

// Eight devices with 100 segments each; every device starts its segments at other times, so
// most start seconds are held by one device only.
QStringList MakeTableInput(int devices, int lines) {
    QStringList list{QStringLiteral("m"), QStringLiteral("1")};
    for (int d = 0; d < devices; ++d) {
        QString program;
        for (int i = 0; i < lines; ++i)
            program += QStringLiteral("%1 %2 %3\r\n")
                           .arg(i * 2 + d * 0.25)
                           .arg((i * 13 + d) % 101)
                           .arg(i % 3 ? QStringLiteral("Step") : QStringLiteral("Ramp"));
        list << QStringLiteral("COM%1|MFCA|").arg(d + 3) + program;
    }
    return list;
}

void BM_FormatSegmentTable(benchmark::State& state) {
    const QStringList list = MakeTableInput(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QString table = FormatSegmentTable(list);
        benchmark::DoNotOptimize(table.constData());
    }
}
BENCHMARK(BM_FormatSegmentTable)->Args({8, 100})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
