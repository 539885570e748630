// Instruments that misbehave the way real ones do, through the running core with real workers
// and the emulator. A healthy controller A runs beside a device B (a controller or the pump)
// that falls into one fault: the fault must reach the log pane once and B's "State" cell, B
// shows no value (empty cells and CSV fields, a gap in its graph line) while A's rows keep
// their schedule, B is brought back by a reconnect with its program where it had got to, and
// nothing keeps the devices from closing.

#include "../serial/LogCapture.h"
#include "FakeCoreView.h"
#include "base/NumberFormat.h"
#include "base/OperatorMessage.h"
#include "common/EmulatorProcess.h"
#include "common/WaitUntil.h"
#include "core/Core.h"
#include "core/FoundDevices.h"
#include "devices/alicat/MFCThread.h"
#include "devices/psd4/PSD4Thread.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/resource.h>

namespace {

constexpr int kStartTimeoutMs = 40000;
constexpr int kFaultTimeoutMs = 15000;
// The core's own bound on the stop (20 s), plus what a last exchange may take.
constexpr qint64 kCloseBoundMs = 25000;
// How far apart A's rows may lie: the 3 s interval, the next tick, the seconds' rounding of
// the time stamps and a busy machine.
constexpr qint64 kRowSpacingBound_s = 6;

enum TKind { kMFC, kPump };

// Seconds of processor time this process has used.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Lets events run for ms without spinning.
void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A data row split into its time and the two devices' cells (A first).
struct TRowCells {
    QDateTime Time;
    QString A;
    QString B;
};

// Controller A ("mfcA", direct 50 %) and a device B, both configured, data rows coming.
class TBench : public ::testing::Test {
protected:
    TBench() { SetDecimalSeparator(QLatin1Char('.')); }
    ~TBench() override { SetDecimalSeparator(QChar()); }

    // B runs Program in segment mode, as if started BeforeMinutes ago.
    void StartBench(TKind KindB, const QString& Program, double BeforeMinutes) {
        fKindB = KindB;
        const QStringList b = KindB == kMFC ? QStringList{"--mfc", "mfc1"} : QStringList{"--pump", "pump"};
        ASSERT_TRUE(Emulator.Start(QStringList{"--mfc", "mfcA"} + b)) << Emulator.ErrorString().toStdString();
        Core.FormCreate();
        Core.MutableDevicesLocal().Clear();
        View.DeviceListClear();
        for (TKind kind : {kMFC, KindB}) {
            const QString port = Core.DevicesLocal().IsEmpty() ? PortA() : PortB();
            TDeviceInfo device =
                kind == kMFC ? FoundMFC(port, Core.DevicesLocal().Count(), 0) : FoundPump(port, 1);
            if (kind == kMFC) {
                device.FluidID = 8;
                InitMassFlowUnit(device.FlowUnitUser);
            } else {
                device.FluidID = 1001;
                device.MaxFlow_µlpm = 312.5;
            }
            device.NameRole = Core.DevicesLocal().IsEmpty() ? QStringLiteral("A") : QStringLiteral("B");
            Core.MutableDevicesLocal().Append(device);
            View.DeviceListAddRow(port, {DeviceStateText(device), QString(), QString(), device.NameRole});
            ASSERT_TRUE(Core.ApplyConfiguration(port));
        }
        A().Setpoint_gui = 50;
        View.Select({PortA()});
        Core.ButtonApplyFlowClick();
        B().SegmentProgram = Program;
        View.Select({PortB()});
        Core.ButtonSegmentProgramStartClick();
        B().FlowStartTime -= BeforeMinutes / MinutesPerDay;
        ASSERT_TRUE(WaitUntil([&] { return Rows().size() >= 2; }, kStartTimeoutMs)) << Log();
    }

    QString PortA() const { return Emulator.Port(QStringLiteral("mfcA")); }
    QString NameB() const { return fKindB == kMFC ? QStringLiteral("mfc1") : QStringLiteral("pump"); }
    QString PortB() const { return Emulator.Port(NameB()); }
    TDeviceInfo& A() { return Core.MutableDevicesLocal()[0]; }
    TDeviceInfo& B() { return Core.MutableDevicesLocal()[1]; }

    QString StateCellB() const {
        const auto* row = View.Row(PortB());
        return row ? row->Cells.value(dlcState) : QString();
    }
    QString ReportPrefixB() const { return QStringLiteral("B on ") + PortB() + QStringLiteral(": "); }
    // The log lines about B: "B on <port>: ...".
    QStringList ReportsB() const { return View.LogStartingWith(ReportPrefixB()); }
    QList<TRowCells> Rows() const {
        static const QRegularExpression row(
            QStringLiteral("^ (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) \\|([^|]*)\\|([^|]*)\\| $"));
        QList<TRowCells> rows;
        for (const QString& line : View.DataLines) {
            const QRegularExpressionMatch m = row.match(line);
            if (m.hasMatch())
                rows.append({QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                             m.captured(2).trimmed(), m.captured(3).trimmed()});
        }
        return rows;
    }
    // B's graph points from index From on: how many are gaps and how many values.
    std::pair<int, int> GapsAndValuesB(qsizetype From) const {
        int gaps = 0, values = 0;
        for (qsizetype i = From; i < View.FlowPoints.size(); ++i) {
            const TFakeCoreView::TFlowPoint& p = View.FlowPoints[i];
            if (p.Port != PortB() || p.Clear)
                continue;
            ++(std::isnan(p.Y) ? gaps : values);
        }
        return {gaps, values};
    }
    std::string Log() const { return View.Log.join('\n').toStdString(); }

    QTemporaryDir Dir;
    TOperatorMessageCapture Messages;
    TFakeCoreView View;
    TCore Core{View, Dir.path()};
    TEmulatorProcess Emulator;
    TKind fKindB = kMFC;
};

struct TFaultCase {
    const char* Name;
    TKind Kind;
    const char* Fault;    // the emulator option that starts the fault
    TCommState Expected;  // the state the core must report
    bool NeedsNewCommand; // the fault shows only when the pump is given a new command
};

void PrintTo(const TFaultCase& c, std::ostream* os) {
    *os << c.Name;
}

const TFaultCase kCases[] = {
    {"MFC_silent", kMFC, "silent", csNoReply, false},
    {"MFC_garbled", kMFC, "garble", csGarbled, false},
    {"MFC_late", kMFC, "delay=1500", csNoReply, false},
    {"MFC_unplugged", kMFC, "unplugafter=0", csPortGone, false},
    {"Pump_silent", kPump, "silent", csNoReply, false},
    {"Pump_garbled", kPump, "garble", csGarbled, false},
    {"Pump_late", kPump, "delay=1500", csNoReply, false},
    {"Pump_unplugged", kPump, "unplugafter=0", csPortGone, false},
    {"Pump_busy", kPump, "busy", csBusy, true},
    {"Pump_overload", kPump, "overload", csDeviceError, false},
};

// B's programs: where they have got to shows whether a reconnect resumed them or started them
// again. The controller ramps 1 % a minute and is 40 min in; the pump steps from 10 % to 30 %
// at half a minute and is a minute in (it follows its program in half-minute slots).
const QString kControllerProgram = QStringLiteral("0 0 Step\r\n100 100 Ramp");
constexpr double kControllerMinutesIn = 40;
const QString kPumpProgram = QStringLiteral("0 10 Step\r\n0.5 30 Step");
constexpr double kPumpMinutesIn = 1;

class FaultMatrix : public TBench, public ::testing::WithParamInterface<TFaultCase> {
protected:
    const TFaultCase& Case() const { return GetParam(); }
    void Start() {
        const bool mfc = Case().Kind == kMFC;
        StartBench(Case().Kind, mfc ? kControllerProgram : kPumpProgram,
                   mfc ? kControllerMinutesIn : kPumpMinutesIn);
    }
    // B's setpoint in % as the engine hands it now, and as B last took it.
    double WantedB() {
        return B().ThreadMFC ? B().ThreadMFC->GUIOut.DeviceStatus.Setpoint_pct
                             : B().ThreadPump->GUIOut.Setpoint * 100;
    }
    double TakenB() {
        return B().ThreadMFC ? B().ThreadMFC->GUIIn.DeviceStatus.SetpointFromDevice / 640.0
                             : B().ThreadPump->GUIIn.Setpoint * 100;
    }
};

TEST_P(FaultMatrix, OneDeviceInFaultCostsTheOtherNothingAndIsBroughtBack) {
    Start();
    if (HasFatalFailure())
        return;
    const double fullScaleA = A().ThreadMFC->GUIIn.DeviceStatus.MaxFlowgpm;
    ASSERT_GT(fullScaleA, 0);
    EXPECT_TRUE(ReportsB().isEmpty()) << Log();
    ASSERT_TRUE(WaitUntil([&] { return std::abs(TakenB() - WantedB()) < 0.05; }, kFaultTimeoutMs)) << Log();
    const double programSetpoint = WantedB();
    EXPECT_GT(programSetpoint, Case().Kind == kMFC ? 39 : 29) << "the program is where it has got to";

    // The fault starts now.
    QElapsedTimer onset;
    onset.start();
    const qsizetype pointsAtOnset = View.FlowPoints.size();
    ASSERT_TRUE(Emulator.Control(NameB() + QLatin1Char(' ') + QLatin1String(Case().Fault)));
    if (Case().NeedsNewCommand)
        B().SegmentProgram = QStringLiteral("0 10 Step\r\n0.5 35 Step");
    const QString expected = ReportPrefixB() + CommStateText(Case().Expected);
    ASSERT_TRUE(WaitUntil([&] { return !ReportsB().isEmpty(); }, kFaultTimeoutMs)) << Log();
    const qint64 latencyMs = onset.elapsed();
    // A port pulled in the middle of an exchange first looks like a missing reply; the next
    // try finds the port gone.
    qsizetype preceding = 0;
    if (Case().Expected == csPortGone && ReportsB().first() == ReportPrefixB() + CommStateText(csNoReply)) {
        preceding = 1;
        ASSERT_TRUE(WaitUntil([&] { return ReportsB().size() > 1; }, kFaultTimeoutMs)) << Log();
    }
    EXPECT_TRUE(ReportsB().at(preceding).startsWith(expected)) << ReportsB().at(preceding).toStdString();
    EXPECT_EQ(StateCellB(), CommStateCell(Case().Expected));
    RecordProperty("fault_to_log_ms", int(latencyMs));
    std::cout << "[ figure ] " << Case().Name << ": fault onset to log line " << latencyMs << " ms\n";

    // While the fault lasts: A's rows on schedule with B's cell empty, B's line broken once and
    // not drawn on, and the report not repeated.
    const qsizetype rowsAtReport = Rows().size();
    const qsizetype pointsAtReport = View.FlowPoints.size();
    const double cpuBefore = CpuSeconds();
    QElapsedTimer during;
    during.start();
    {
        // Every exchange opens the port: while it is gone, each try is one failed open.
        TLogCapture serial("SerialPort");
        RunEventsFor(12000);
        const qsizetype tries = serial.Starting(QStringLiteral("Failed to setup Com port")).size();
        if (Case().Expected == csPortGone) {
            EXPECT_GT(tries, 0);
            EXPECT_LT(tries, 60) << "a port that is gone is tried again only after a pause";
        }
    }
    const double cpuShare = (CpuSeconds() - cpuBefore) / (double(during.elapsed()) / 1000.0);
    if (Case().Expected == csPortGone)
        std::cout << "[ figure ] " << Case().Name << ": CPU while unplugged " << cpuShare * 100
                  << " % of a core\n";
    const QList<TRowCells> rows = Rows();
    const QList<TRowCells> faultRows = rows.mid(rowsAtReport);
    EXPECT_GE(faultRows.size(), 2) << "A's rows go on";
    qint64 longest_s = 0;
    for (qsizetype i = rowsAtReport; i < rows.size(); ++i) {
        EXPECT_FALSE(rows[i].A.isEmpty());
        EXPECT_TRUE(rows[i].B.isEmpty()) << "a device at fault is not shown as good data";
        longest_s = std::max(longest_s, rows[i - 1].Time.secsTo(rows[i].Time));
    }
    EXPECT_LE(longest_s, kRowSpacingBound_s);
    std::cout << "[ figure ] " << Case().Name << ": longest spacing of A's rows during the fault "
              << longest_s << " s\n";
    EXPECT_EQ(GapsAndValuesB(pointsAtOnset).first, 1) << "one break in B's line";
    EXPECT_EQ(GapsAndValuesB(pointsAtReport).second, 0) << "no point for B while it is at fault";
    EXPECT_EQ(ReportsB().size(), 1 + preceding) << Log();
    EXPECT_EQ(StateCellB(), CommStateCell(Case().Expected));
    if (Case().NeedsNewCommand) {
        EXPECT_NEAR(B().ThreadPump->GUIIn.Setpoint, 0.3, 1e-9); // the refused command is not shown applied
    }

    // Every value the table ever showed is a plausible reading: at most about what was asked.
    for (const TRowCells& row : rows) {
        bool ok = false;
        const double a = row.A.toDouble(&ok);
        EXPECT_TRUE(ok) << row.A.toStdString();
        EXPECT_GE(a, 0);
        EXPECT_LT(a, 0.6 * fullScaleA);
    }

    // Back to health and a reconnect: B goes on where its program has got to, A never paused.
    ASSERT_TRUE(Emulator.Control(NameB() + QStringLiteral(" clear")));
    if (Case().Expected != csDeviceError) { // an overload stays until the pump is initialised
        ASSERT_TRUE(WaitUntil([&] { return ReportsB().size() == 2 + preceding; }, kFaultTimeoutMs)) << Log();
        EXPECT_EQ(ReportsB().last(), ReportPrefixB() + QStringLiteral("answering again"));
    }
    const TMonotonicTime started = B().FlowStartTime;
    const qsizetype logBefore = View.Log.size();
    // A device still at fault is brought back by the configuration's Apply as well.
    ASSERT_TRUE(Case().Expected == csDeviceError ? Core.ApplyConfiguration(PortB())
                                                 : Core.ReconnectDevice(PortB()));
    const QStringList reconnectLog = View.Log.mid(logBefore);
    EXPECT_EQ(reconnectLog.filter(ReportPrefixB()).first(),
              ReportPrefixB() + QStringLiteral("reconnecting: stopping its worker"));
    EXPECT_EQ(reconnectLog.filter(QStringLiteral("segment program goes on at ")).size(), 1) << Log();
    EXPECT_EQ(B().FlowStartTime, started);
    EXPECT_EQ(B().ControlMode, dcmSegment);
    EXPECT_EQ(StateCellB(), QStringLiteral("Segment"));
    // The new worker takes the program's setpoint where the program has got to (a program
    // started again would be back at its beginning), and B's values come back into the rows.
    const double resumed = Case().NeedsNewCommand ? 35 : programSetpoint;
    ASSERT_TRUE(
        WaitUntil([&] { return std::abs(TakenB() - resumed) < 2 && std::abs(WantedB() - resumed) < 2; },
                  kStartTimeoutMs))
        << "wanted " << WantedB() << ", taken " << TakenB() << "\n"
        << Log();
    const qsizetype rowsAfter = Rows().size();
    ASSERT_TRUE(
        WaitUntil([&] { return Rows().size() > rowsAfter && !Rows().last().B.isEmpty(); }, kStartTimeoutMs))
        << Log();
    EXPECT_EQ(StateCellB(), QStringLiteral("Segment"));
    // A's rows kept their schedule through it all, the reconnect included.
    const QList<TRowCells> all = Rows();
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].Time.secsTo(all[i].Time), kRowSpacingBound_s) << "row " << i;

    // The close: within the bound, both devices confirmed their stop, and the stop is on the line.
    Emulator.ClearTranscript();
    QElapsedTimer closing;
    closing.start();
    Core.FormClose();
    EXPECT_LT(closing.elapsed(), kCloseBoundMs);
    EXPECT_TRUE(View.LogStartingWith(QStringLiteral("Device did not confirm its stop")).isEmpty()) << Log();
    const QStringList received = Emulator.Received(NameB());
    if (Case().Kind == kMFC)
        EXPECT_TRUE(received.contains(QStringLiteral("A0\r"))) << received.join('|').toStdString();
    else
        EXPECT_TRUE(received.contains(QStringLiteral("/1T\r"))) << received.join('|').toStdString();
    EXPECT_TRUE(Messages.Messages().isEmpty()) << Messages.Messages().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TFaultCase>& info) {
                             return std::string(info.param.Name);
                         });

// Controllers that answer but do not do what they are told, beside a healthy A.
class Supervision : public TBench {
protected:
    void SetUp() override {
        StartBench(kMFC, QStringLiteral("0 40 Step"), 0);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitUntil([&] { return B().ThreadMFC->GUIIn.DeviceStatus.SetpointFromDevice == 25600; },
                              kFaultTimeoutMs))
            << Log();
    }
};

// Lost or ignored setpoints: said once within a few polls, shown in the State cell, re-sent
// meanwhile, and said again when the controller takes it.
TEST_F(Supervision, ASetpointTheControllerDoesNotTakeIsReported) {
    ASSERT_TRUE(Emulator.Control(QStringLiteral("mfc1 ignoresetpoints")));
    QElapsedTimer onset;
    onset.start();
    B().SegmentProgram = QStringLiteral("0 60 Step");
    const QString line =
        ReportPrefixB() + QStringLiteral("setpoint not taken: wanted 60 %, the controller holds 40 %");
    ASSERT_TRUE(WaitUntil([&] { return ReportsB().contains(line); }, kFaultTimeoutMs)) << Log();
    std::cout << "[ figure ] setpoint change to \"setpoint not taken\" " << onset.elapsed() << " ms\n";
    EXPECT_EQ(StateCellB(), QStringLiteral("Setpoint not taken"));
    Emulator.ClearTranscript();
    RunEventsFor(3000);
    EXPECT_EQ(ReportsB().size(), 1);
    EXPECT_GE(Emulator.Received(QStringLiteral("mfc1")).count(QStringLiteral("A38400\r")), 2) << "sent again";

    ASSERT_TRUE(Emulator.Control(QStringLiteral("mfc1 clear")));
    ASSERT_TRUE(WaitUntil([&] { return ReportsB().size() == 2; }, kFaultTimeoutMs)) << Log();
    EXPECT_EQ(ReportsB().last(), ReportPrefixB() + QStringLiteral("setpoint taken again: 60 %"));
    EXPECT_EQ(StateCellB(), QStringLiteral("Segment"));
}

// No gas (an empty cylinder, a closed valve): said once the flow has stayed off for the hold,
// and again when the gas is back.
TEST_F(Supervision, AFlowThatDoesNotFollowItsSetpointIsReported) {
    B().FlowCheckHold_s = 5; // the default of 30 s works alike, only slower
    ASSERT_TRUE(Emulator.Control(QStringLiteral("mfc1 noflow")));
    QElapsedTimer onset;
    onset.start();
    const QString off = ReportPrefixB() + QStringLiteral("flow off setpoint: setpoint 40 %, flow ");
    ASSERT_TRUE(WaitUntil([&] { return !ReportsB().filter(off).isEmpty(); }, kFaultTimeoutMs)) << Log();
    const qint64 offMs = onset.elapsed();
    std::cout << "[ figure ] no flow to \"flow off setpoint\" " << offMs << " ms (hold 5 s)\n";
    EXPECT_GE(offMs, 5000);
    EXPECT_EQ(StateCellB(), QStringLiteral("Flow off setpoint"));
    EXPECT_EQ(B().ThreadMFC->GUIIn.DeviceStatus.SetpointFromDevice, 25600) << "the setpoint was taken";

    ASSERT_TRUE(Emulator.Control(QStringLiteral("mfc1 clear")));
    ASSERT_TRUE(WaitUntil([&] { return ReportsB().size() == 2; }, kFaultTimeoutMs)) << Log();
    EXPECT_TRUE(ReportsB().last().startsWith(ReportPrefixB() +
                                             QStringLiteral("flow back at setpoint: setpoint 40 %")))
        << ReportsB().last().toStdString();
    EXPECT_EQ(StateCellB(), QStringLiteral("Segment"));
    EXPECT_TRUE(View.LogStartingWith(QStringLiteral("A on ")).isEmpty()) << "A flows as it should";
}

} // namespace
