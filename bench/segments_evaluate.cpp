#include "segments/SegmentEvaluation.h"

#include <benchmark/benchmark.h>

namespace {

// A program of `lines` alternating Step and Ramp segments, one every 1.5 minutes.
QString MakeProgram(int lines) {
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("%1 %2 %3 note_%4\r\n")
                    .arg(1.5 * (i + 1))
                    .arg((i * 37) % 101)
                    .arg(i % 2 ? QStringLiteral("Ramp") : QStringLiteral("Step"))
                    .arg(i);
    return text;
}

// Worst case: past the last segment every line is read.
void BM_EvaluateAfterEnd(benchmark::State& state) {
    const int lines = int(state.range(0));
    const QString program = MakeProgram(lines);
    const double x = 1.5 * lines + 10;
    for (auto _ : state) {
        TSegment result = EvaluateSegmentProgram(program, x);
        benchmark::DoNotOptimize(result.Setpoint);
    }
    state.SetComplexityN(lines);
}
BENCHMARK(BM_EvaluateAfterEnd)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

// Typical engine tick: somewhere inside a ramp in the middle of the program.
void BM_EvaluateMiddle(benchmark::State& state) {
    const int lines = int(state.range(0));
    const QString program = MakeProgram(lines);
    const double x = 1.5 * (lines / 2) + 0.7;
    for (auto _ : state) {
        TSegment result = EvaluateSegmentProgram(program, x);
        benchmark::DoNotOptimize(result.Setpoint);
    }
    state.SetComplexityN(lines);
}
BENCHMARK(BM_EvaluateMiddle)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
