#include "BenchMain.h"
#include "base/DateTime.h"
#include "core/Core.h"
#include "devices/alicat/MFCThread.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The cost of the engine's work on the user-interface thread: one tick with N configured
// controllers delivering fresh frames and a data table of a given length, and the data log's
// minute snapshots over a simulated day.

namespace {

class TNullView final : public TCoreView {
public:
    void MM(const QString&) override {}
    void AppendLogText(const QString&) override {}
    QString ChooseSaveFile(const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString ChooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    void DeviceListClear() override {}
    void DeviceListAddRow(const QString&, const QStringList&) override {}
    void DeviceListSetCell(const QString&, TDeviceListColumn, const QString&) override {}
    QStringList SelectedPorts() const override { return {}; }
    QString FocusedPort() const override { return {}; }
    void SetWindowEnabled(bool) override {}
    void SetCaption(const QString&) override {}
    void ShowShutdownPanel(const QString&) override {}
    void HideShutdownPanel() override {}
    void ProcessPendingMessages() override {}
    void SetGeneralLed(bool) override {}
    QObject* AddLedForThread() override { return nullptr; }
    void SetLedOffColor(QObject*, TRtColor) override {}
    void SetLed(QObject*, bool) override {}
    void FreeLed(QObject*) override {}
    void FlowSerie(const TDeviceInfo&, double, double, bool) override {}
    void ClearGraph(bool) override {}
    void DeviceDetailsUI(const TDeviceInfo&) override {}
    void SearchProgress(int, int) override {}
    void PumpWaitProgress(int, int) override {}
    void InitializeProgress(int, int) override {}
    void ProgressEnded() override {}
    void MemoSegmentsUpdate() override {}
    void DataTableAppended(const QStringList&) override {}
    void DataTableCleared() override {}
    void DataTableScrollToLastLine() override {}
};

const QString kProgram = QStringLiteral("1 100 Ramp\r\n2 100 Step\r\n2.5 30 Ramp\r\n3 50 Step\r\n4 0 Ramp");

// A core whose table holds `devices` simulated controllers running a segment program, each
// with a worker thread object that is never started: the bench writes their frames.
class TBench {
public:
    explicit TBench(int devices) : fScoped(&fClock), fCore(fView, fDir.path()) {
        fCore.MutableDevicesLocal().Clear();
        for (int i = 0; i < devices; ++i) {
            TDeviceInfo device = DemoDevices().at(i % 2);
            device.COMPort = QStringLiteral("COM%1").arg(i + 1);
            device.ControlMode = dcmSegment;
            device.SegmentProgram = kProgram;
            device.FlowStartTime = MonotonicNow();
            device.ThreadMFC = new TMFCThread();
            fThreads.append(device.ThreadMFC);
            fCore.MutableDevicesLocal().Append(device);
        }
    }
    // Every controller delivers a fresh frame; the clock moves on so that a data row is due.
    void Tick(double seconds = 3.5) {
        fClock.AdvanceSeconds(seconds);
        const TMonotonicTime now = MonotonicNow();
        for (TMFCThread* thread : fThreads) {
            thread->GUIIn.DeviceStatus.DataTime = now;
            thread->GUIIn.DeviceStatus.FlowRate_mass = 32000;
            thread->GUIIn.DeviceStatus.MaxFlowgpm = 0.05;
        }
        fCore.TimerEngineTimer();
    }
    TCore& Core() { return fCore; }

private:
    QTemporaryDir fDir;
    TFakeClock fClock;
    TScopedClock fScoped;
    TNullView fView;
    TCore fCore;
    QList<TMFCThread*> fThreads;
};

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
    ->ArgsProduct({{1, 4, 16}, {0, 30000, 200000}})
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
