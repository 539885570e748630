#include "BenchMain.h"
#include "base/DateTime.h"
#include "core/Core.h"
#include "core/DataTable.h"
#include "devices/alicat/MFCThread.h"
#include "segments/SegmentEvaluation.h"
#include "ui/DataTableView.h"
#include "ui/DeviceListView.h"
#include "ui/GraphView.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numeric>
#include <vector>

// A week-long run of the core and the window (offscreen, on the fake clock, one tick a
// simulated second): 8 simulated controllers running segment programs that span the run, the
// first a 70 000-line program that the segment table shows. At day 0, 1 and 7 it measures the
// tick's work (core alone, and core plus the window's events), the process' resident memory,
// the bytes written per simulated day, a full replot of the graph, the segment-table refresh
// and the long program's evaluation from its text (what the engine no longer does per tick).
// PELORIX_SOAK_DAYS shortens the run.

namespace {

constexpr int kDevices = 8;
constexpr int kSecondsPerDay = 86400;

double ResidentMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Bytes this process handed to write() so far: data logs, the event log (and nothing else
// here, diagnostics being off).
double BytesWritten() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toDouble();
    return 0;
}

// Steps every six hours over eight days; the first device has 70 000 short steps instead.
QString Program(int device) {
    QString text;
    if (device == 0) {
        for (int i = 0; i < 70000; ++i)
            text += QStringLiteral("%1 %2 Step\r\n").arg(i * 0.16).arg(20 + i % 7 * 10);
    } else {
        for (int hour = 0; hour <= 8 * 24; hour += 6)
            text += QStringLiteral("%1 %2 Ramp\r\n").arg(hour * 60).arg((hour / 6 + device) % 10 * 10);
    }
    return text.trimmed();
}

class TSoak {
public:
    TSoak() : fScoped(&fClock), fWindow(fDir.path()) {
        fWindow.FormCreate();
        fWindow.Core().TimerEngine().stop();
        fWindow.resize(1280, 800);
        fWindow.show();
        TCore& core = fWindow.Core();
        core.MutableDevicesLocal().Clear();
        fWindow.DeviceListClear();
        for (int i = 0; i < kDevices; ++i) {
            TDeviceInfo device = DemoDevices().at(i % 2);
            device.COMPort = QStringLiteral("COM%1").arg(i + 1);
            device.DevType = i % 2 ? dtMFCA : dtMFCB;
            device.SegmentProgram = Program(i);
            device.ThreadMFC = new TMFCThread(); // never started: the soak writes its frames
            device.Led = fWindow.AddLedForThread();
            fThreads.append(device.ThreadMFC);
            core.MutableDevicesLocal().Append(device);
            fWindow.DeviceListAddRow(device.COMPort, {DeviceStateText(device), ProductName(device.DevType),
                                                      TypeName(device.DevType), device.NameRole});
        }
        fWindow.ListViewDevices->selectAll();
        core.ButtonSegmentProgramStartClick();
        QCoreApplication::processEvents();
    }

    // One simulated second: every controller delivers a frame, then the engine ticks.
    void Tick() {
        fClock.AdvanceSeconds(1);
        ++fSeconds;
        const TMonotonicTime now = MonotonicNow();
        for (int i = 0; i < fThreads.size(); ++i) {
            TAlicatData& status = fThreads[i]->GUIIn.DeviceStatus;
            status.DataTime = now;
            status.FlowRate_mass = 32000 + 16000 * std::sin(fSeconds / 600.0 + i);
            status.MaxFlowgpm = 0.06;
        }
        fWindow.Core().TimerEngineTimer();
    }
    void Run(long seconds) {
        for (long s = 0; s < seconds; ++s) {
            Tick();
            if (fSeconds % 60 == 0)
                QCoreApplication::processEvents(); // LED timers, graph and table updates
        }
    }

    struct TFigures {
        double TickCore_us = 0, TickCoreMean_us = 0, TickWindow_us = 0, RSS_MB = 0, Replot_ms = 0,
               SegmentRefresh_us = 0, SegmentRebuild_ms = 0, TableLines = 0, GraphPoints = 0,
               LongProgramEvaluation_us = 0;
    };
    TFigures Measure() {
        QCoreApplication::processEvents();
        TFigures f;
        // A minute first: the first ticks read the programs and fill caches.
        Run(60);
        QCoreApplication::processEvents();
        constexpr int n = 30;
        QElapsedTimer timer;
        timer.start();
        // The median tick: a row, a snapshot or the machine's other work makes single ticks long.
        std::vector<double> ticks;
        for (int i = 0; i < 10 * n; ++i) {
            timer.restart();
            Tick();
            ticks.push_back(double(timer.nsecsElapsed()) / 1000.0);
        }
        f.TickCoreMean_us = std::accumulate(ticks.begin(), ticks.end(), 0.0) / double(ticks.size());
        std::nth_element(ticks.begin(), ticks.begin() + ticks.size() / 2, ticks.end());
        f.TickCore_us = ticks[ticks.size() / 2];
        QCoreApplication::processEvents();
        timer.restart();
        for (int i = 0; i < n; ++i) {
            Tick();
            QCoreApplication::processEvents(); // the graph's update and the table's append run here
        }
        f.TickWindow_us = double(timer.nsecsElapsed()) / 1000.0 / n;

        // The median of five: the machine may be shared.
        fWindow.RtGraph2DMain->UpdateNow();
        std::vector<double> replots;
        for (int i = 0; i < 5; ++i) {
            timer.restart();
            fWindow.RtGraph2DMain->Plot()->replot(QCustomPlot::rpImmediateRefresh);
            replots.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::nth_element(replots.begin(), replots.begin() + 2, replots.end());
        f.Replot_ms = replots[2];

        timer.restart();
        for (int i = 0; i < n; ++i)
            fWindow.MemoSegmentsUpdate();
        f.SegmentRefresh_us = double(timer.nsecsElapsed()) / 1000.0 / n;
        // A real change: the first device's program gains a line and the table is built anew.
        TDeviceInfo& first = fWindow.Core().MutableDevicesLocal()[0];
        first.SegmentProgram += QStringLiteral("\r\n%1 0 Step").arg(20000 + fSeconds / 60);
        timer.restart();
        fWindow.MemoSegmentsUpdate();
        f.SegmentRebuild_ms = double(timer.nsecsElapsed()) / 1e6;

        timer.restart();
        EvaluateSegmentProgram(first.SegmentProgram, fSeconds / 60.0);
        f.LongProgramEvaluation_us = double(timer.nsecsElapsed()) / 1000.0;

        f.RSS_MB = ResidentMB();
        f.TableLines = double(fWindow.Core().MemoData().LineCount());
        for (int i = 0; i < kDevices; ++i)
            f.GraphPoints += fWindow.FlowSeries(QStringLiteral("COM%1").arg(i + 1))->data()->size();
        return f;
    }
    long Seconds() const { return fSeconds; }
    ~TSoak() { fWindow.close(); }

private:
    QTemporaryDir fDir;
    TFakeClock fClock{DateTimeFromQDateTime(QDateTime(QDate(2024, 10, 21), QTime(9, 0)))};
    TScopedClock fScoped;
    TGUIF fWindow;
    QList<TMFCThread*> fThreads;
    long fSeconds = 0;
};

void Report(benchmark::State& state, const char* day, const TSoak::TFigures& f) {
    const std::string d(day);
    // As it goes, too: a week takes a while.
    fprintf(stderr,
            "%s: tick core (median) %.1f us, mean %.1f us, core+window %.1f us, RSS %.0f MB, replot %.1f ms, "
            "segment table refresh "
            "%.1f us, rebuild %.1f ms, long program evaluation %.1f us, %g table lines, %g graph points\n",
            day, f.TickCore_us, f.TickCoreMean_us, f.TickWindow_us, f.RSS_MB, f.Replot_ms,
            f.SegmentRefresh_us, f.SegmentRebuild_ms, f.LongProgramEvaluation_us, f.TableLines,
            f.GraphPoints);
    state.counters["tick_core_us_" + d] = f.TickCore_us;
    state.counters["tick_core_mean_us_" + d] = f.TickCoreMean_us;
    state.counters["tick_window_us_" + d] = f.TickWindow_us;
    state.counters["rss_MB_" + d] = f.RSS_MB;
    state.counters["replot_ms_" + d] = f.Replot_ms;
    state.counters["segtable_refresh_us_" + d] = f.SegmentRefresh_us;
    state.counters["segtable_rebuild_ms_" + d] = f.SegmentRebuild_ms;
    state.counters["table_lines_" + d] = f.TableLines;
    state.counters["graph_points_" + d] = f.GraphPoints;
    state.counters["long_program_eval_us_" + d] = f.LongProgramEvaluation_us;
}

void BM_WeekSoak(benchmark::State& state) {
    const int days = qEnvironmentVariableIsSet("PELORIX_SOAK_DAYS")
                         ? qEnvironmentVariableIntValue("PELORIX_SOAK_DAYS")
                         : 7;
    for (auto _ : state) {
        TSoak soak;
        const TSoak::TFigures day0 = soak.Measure();
        Report(state, "day0", day0);
        double written = BytesWritten();
        soak.Run(kSecondsPerDay - soak.Seconds());
        state.counters["bytes_written_day1"] = BytesWritten() - written;
        fprintf(stderr, "bytes written in day 1: %.0f\n", BytesWritten() - written);
        const TSoak::TFigures day1 = soak.Measure();
        Report(state, "day1", day1);
        if (days > 1) {
            soak.Run(long(days - 1) * kSecondsPerDay - soak.Seconds());
            written = BytesWritten();
            soak.Run(long(days) * kSecondsPerDay - soak.Seconds());
            state.counters["bytes_written_last_day"] = BytesWritten() - written;
            fprintf(stderr, "bytes written in the last day: %.0f\n", BytesWritten() - written);
            const TSoak::TFigures last = soak.Measure();
            Report(state, "last_day", last);
            state.counters["tick_core_ratio"] = last.TickCore_us / day0.TickCore_us;
            state.counters["tick_window_ratio"] = last.TickWindow_us / day0.TickWindow_us;
        }
        state.counters["days"] = days;
    }
}
BENCHMARK(BM_WeekSoak)->Iterations(1)->Unit(benchmark::kSecond);

// One data row appended to the core's table and shown in the window's pane (scrolled to, as
// the engine does, and drawn) when the table already holds a given number of lines.
void BM_DataTableRow(benchmark::State& state) {
    TDataTable table;
    TDataTableView view(QStringLiteral("MemoData"));
    view.resize(800, 400);
    view.show();
    view.SetSource(&table);
    const QString row =
        QStringLiteral(" 2024-10-21 09:00:00 |") + QStringLiteral("        12.3456 |").repeated(kDevices);
    while (table.LineCount() < state.range(0))
        table.Append(row);
    view.Appended();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        table.Append(row);
        view.Appended();
        view.ScrollToLastLine();
        QCoreApplication::processEvents();
    }
    state.counters["lines"] = double(table.LineCount());
}
BENCHMARK(BM_DataTableRow)->ArgName("lines")->Arg(0)->Arg(200000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
