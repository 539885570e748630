// Instruments that misbehave the way real ones do, through the running core with real workers
// and the emulator: each fault must reach the log pane once and the "State" cell, leave no
// stale or garbage value in the data table, and not keep the devices from closing.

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

#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/resource.h>

namespace {

constexpr int kStartTimeoutMs = 40000;
constexpr int kFaultTimeoutMs = 15000;
// The core's own bound on the stop (20 s), plus what a last exchange may take.
constexpr qint64 kCloseBoundMs = 25000;

enum TKind { kMFC, kPump };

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

class FaultMatrix : public ::testing::TestWithParam<TFaultCase> {
protected:
    FaultMatrix() { SetDecimalSeparator(QLatin1Char('.')); }
    ~FaultMatrix() override { SetDecimalSeparator(QChar()); }

    const TFaultCase& Case() const { return GetParam(); }
    QString Name() const { return Case().Kind == kMFC ? QStringLiteral("mfc1") : QStringLiteral("pump"); }
    QString Port() const { return Emulator.Port(Name()); }
    TDeviceInfo& Row() { return Core.MutableDevicesLocal()[0]; }

    // One configured device at 50 % under direct control, with data lines coming.
    void StartDevice() {
        const QString option = Case().Kind == kMFC ? QStringLiteral("--mfc") : QStringLiteral("--pump");
        ASSERT_TRUE(Emulator.Start({option, Name()})) << Emulator.ErrorString().toStdString();
        Core.FormCreate();
        Core.MutableDevicesLocal().Clear();
        View.DeviceListClear();
        TDeviceInfo device = Case().Kind == kMFC ? FoundMFC(Port(), 0, 0) : FoundPump(Port(), 0);
        if (Case().Kind == kMFC) {
            device.FluidID = 8;
            InitMassFlowUnit(device.FlowUnitUser);
        } else {
            device.FluidID = 1001;
            device.MaxFlow_µlpm = 312.5;
        }
        Core.MutableDevicesLocal().Append(device);
        View.DeviceListAddRow(Port(), {DeviceStateText(device), QString(), QString(), device.NameRole});
        ASSERT_TRUE(Core.ApplyConfiguration(Port()));
        SetDirect(50);
        ASSERT_TRUE(WaitUntil([&] { return DataRows().size() >= 2; }, kStartTimeoutMs)) << Log();
    }
    void SetDirect(double percent) {
        Row().Setpoint_gui = percent;
        View.Select({Port()});
        Core.ButtonApplyFlowClick();
    }

    QString StateCell() const {
        const auto* row = View.Row(const_cast<FaultMatrix*>(this)->Port());
        return row ? row->Cells.value(dlcState) : QString();
    }
    // The log lines about the device's line: "<name> on <port>: ...".
    QStringList LineReports() {
        return View.LogStartingWith(Row().NameRole + QStringLiteral(" on ") + Port() + QStringLiteral(": "));
    }
    QStringList DataRows() const {
        static const QRegularExpression row(
            QStringLiteral("^ \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\| "));
        QStringList rows;
        for (const QString& line : View.DataLines)
            if (row.match(line).hasMatch())
                rows.append(line);
        return rows;
    }
    std::string Log() const { return View.Log.join('\n').toStdString(); }

    QTemporaryDir Dir;
    TOperatorMessageCapture Messages;
    TFakeCoreView View;
    TCore Core{View, Dir.path()};
    TEmulatorProcess Emulator;
};

TEST_P(FaultMatrix, FaultIsReportedNeverShownAsDataAndDoesNotHoldTheClose) {
    StartDevice();
    if (HasFatalFailure())
        return;
    const QString report = Row().NameRole + QStringLiteral(" on ") + Port() + QStringLiteral(": ");
    const double fullScale = Case().Kind == kMFC ? Row().ThreadMFC->GUIIn.DeviceStatus.MaxFlowgpm : 312.5;
    ASSERT_GT(fullScale, 0);
    EXPECT_TRUE(LineReports().isEmpty()) << Log();

    // The fault starts now.
    QElapsedTimer onset;
    onset.start();
    ASSERT_TRUE(Emulator.Control(Name() + QLatin1Char(' ') + QLatin1String(Case().Fault)));
    if (Case().NeedsNewCommand)
        SetDirect(25);
    const QString expected = report + CommStateText(Case().Expected);
    ASSERT_TRUE(WaitUntil([&] { return !LineReports().isEmpty(); }, kFaultTimeoutMs)) << Log();
    const qint64 latencyMs = onset.elapsed();
    // A port pulled in the middle of an exchange first looks like a missing reply; the next
    // try finds the port gone.
    qsizetype preceding = 0;
    if (Case().Expected == csPortGone && LineReports().first() == report + CommStateText(csNoReply)) {
        preceding = 1;
        ASSERT_TRUE(WaitUntil([&] { return LineReports().size() > 1; }, kFaultTimeoutMs)) << Log();
    }
    EXPECT_TRUE(LineReports().at(preceding).startsWith(expected))
        << LineReports().at(preceding).toStdString();
    EXPECT_EQ(StateCell(), CommStateCell(Case().Expected));
    RecordProperty("fault_to_log_ms", int(latencyMs));
    std::cout << "[ figure ] " << Case().Name << ": fault onset to log line " << latencyMs << " ms\n";

    // While the fault lasts: no new data line, and the report is not repeated.
    const qsizetype rowsAtReport = DataRows().size();
    const double cpuBefore = CpuSeconds();
    QElapsedTimer during;
    during.start();
    {
        // Every exchange opens the port: while it is gone, each try is one failed open.
        TLogCapture serial("SerialPort");
        RunEventsFor(6000);
        const qsizetype tries = serial.Starting(QStringLiteral("Failed to setup Com port")).size();
        if (Case().Expected == csPortGone) {
            EXPECT_GT(tries, 0);
            EXPECT_LT(tries, 30) << "a port that is gone is tried again only after a pause";
        }
    }
    const double cpuShare = (CpuSeconds() - cpuBefore) / (double(during.elapsed()) / 1000.0);
    if (Case().Expected == csPortGone)
        std::cout << "[ figure ] " << Case().Name << ": CPU while unplugged " << cpuShare * 100
                  << " % of a core\n";
    EXPECT_EQ(DataRows().size(), rowsAtReport) << "a device at fault is not shown as good data";
    EXPECT_EQ(LineReports().size(), 1 + preceding) << Log();
    EXPECT_EQ(StateCell(), CommStateCell(Case().Expected));
    if (Case().Kind == kPump && Case().NeedsNewCommand) {
        EXPECT_DOUBLE_EQ(Row().ThreadPump->GUIIn.Setpoint, 0.5); // the refused command is not shown applied
    }

    // Every value the table ever showed is a plausible reading: at most the 50 % asked for.
    for (const QString& row : DataRows()) {
        const QStringList cells = row.split(QLatin1Char('|'));
        ASSERT_EQ(cells.size(), 3) << row.toStdString();
        bool ok = false;
        const double value = cells[1].trimmed().toDouble(&ok);
        EXPECT_TRUE(ok) << row.toStdString();
        EXPECT_GE(value, 0) << row.toStdString();
        EXPECT_LT(value, 0.6 * fullScale) << row.toStdString();
    }

    // Back to health: one line, the mode in the cell again, data lines again.
    ASSERT_TRUE(Emulator.Control(Name() + QStringLiteral(" clear")));
    if (Case().Expected != csDeviceError) { // an overload stays until the pump is initialised
        ASSERT_TRUE(WaitUntil([&] { return LineReports().size() == 2 + preceding; }, kFaultTimeoutMs))
            << Log();
        EXPECT_EQ(LineReports().last(), report + QStringLiteral("answering again"));
        EXPECT_EQ(StateCell(), QStringLiteral("Direct"));
        EXPECT_TRUE(WaitUntil([&] { return DataRows().size() > rowsAtReport; }, kFaultTimeoutMs)) << Log();
    }

    // The close: within the bound, the device confirmed its stop, and the stop is on the line.
    Emulator.ClearTranscript();
    QElapsedTimer closing;
    closing.start();
    Core.FormClose();
    EXPECT_LT(closing.elapsed(), kCloseBoundMs);
    EXPECT_TRUE(View.LogStartingWith(QStringLiteral("Device did not confirm its stop")).isEmpty()) << Log();
    const QStringList received = Emulator.Received(Name());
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

} // namespace
