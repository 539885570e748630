/*
 * A test fixture for timing the core's engine tick without a real window or real devices.
 * TNullView answers every view callback by doing nothing, returning empty strings, null LED
 * handles and success for picture saves. TBench builds a core on that view and a temporary folder,
 * then fills the device table with copies of the two demo devices. Each device gets a worker
 * thread object whose incoming status the bench writes itself. Tick advances the fake clock,
 * stamps a frame on every device, then calls the engine's timer handler directly.
 */
#pragma once

#include "base/DateTime.h"
#include "core/Core.h"
#include "core/CoreView.h"
#include "devices/alicat/MFCThread.h"

#include <QTemporaryDir>

// A view that shows nothing: what is measured is the core's own work.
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
    // LED handles are null, so the later LED calls receive null and ignore it.
    QObject* AddLedForThread() override { return nullptr; }
    void SetLedOffColor(QObject*, TRtColor) override {}
    void SetLed(QObject*, bool) override {}
    void FreeLed(QObject*) override {}
    void FlowSerie(const TDeviceInfo&, double, double, bool) override {}
    void ClearGraph(bool) override {}
    // This reports a successful save without writing any file.
    bool SaveGraphPicture(const QString&, QString&) override { return true; }
    void DeviceDetailsUI(const TDeviceInfo&) override {}
    void DeviceRecordChanged(const TDeviceInfo&) override {}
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
    // The table is cleared first so only the bench's devices are in it. Devices alternate between
    // the two demo records, so three devices give demo 0, 1, 0 on COM1, COM2, COM3.
    explicit TBench(int devices) : fScoped(&fClock), fCore(fView, fDir.path()) {
        fCore.MutableDevicesLocal().Clear();
        for (int i = 0; i < devices; ++i) {
            TDeviceInfo device = DemoDevices().at(i % 2);
            device.COMPort = QStringLiteral("COM%1").arg(i + 1);
            device.ControlMode = dcmSegment;
            device.SegmentProgram = kProgram;
            device.FlowStartTime = MonotonicNow();
            device.ThreadMFC = new TMFCThread();
            // The thread pointers are kept here so Tick can reach them without going through the
            // device table.
            fThreads.append(device.ThreadMFC);
            fCore.MutableDevicesLocal().Append(device);
        }
    }
    // Every controller delivers a fresh frame; the clock moves on so that a data row is due.
    void Tick(double seconds = 3.5) {
        // The clock moves before now is read, so every frame carries the new time.
        fClock.AdvanceSeconds(seconds);
        const TMonotonicTime now = MonotonicNow();
        for (TMFCThread* thread : fThreads) {
            thread->GUIIn.DeviceStatus.DataTime = now;
            thread->GUIIn.DeviceStatus.FlowRate_mass = 32000;
            thread->GUIIn.DeviceStatus.MaxFlowgpm = 0.05;
        }
        // The handler is called directly, not through a timer, so no event loop has to run.
        fCore.TimerEngineTimer();
    }
    TCore& Core() { return fCore; }

private:
    // Declaration order is construction order: the folder, clock, scoped clock and view exist
    // before fCore, whose constructor takes the view and the folder's path.
    QTemporaryDir fDir;
    TFakeClock fClock;
    TScopedClock fScoped;
    TNullView fView;
    TCore fCore;
    QList<TMFCThread*> fThreads;
};
