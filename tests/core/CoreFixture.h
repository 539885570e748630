#pragma once

#include "FakeCoreView.h"
#include "base/DateTime.h"
#include "base/NumberFormat.h"
#include "base/OperatorMessage.h"
#include "core/Core.h"
#include "devices/alicat/MFCThread.h"
#include "devices/psd4/PSD4Thread.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A local time as the program's clock reads it.
inline TDateTime LocalTime(int year, int month, int day, int hour, int minute, double second = 0) {
    return DateTimeFromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute))) +
           second / SecondsPerDay;
}

// A core over a temporary base folder, a fake view, a fake clock standing at
// 2024-07-31 14:05:00 and a capture of the operator's messages.
class TCoreFixture : public ::testing::Test {
protected:
    TCoreFixture() { SetDecimalSeparator(QLatin1Char('.')); }
    ~TCoreFixture() override { SetDecimalSeparator(QChar()); }

    // Window creation without the engine timer: tests drive the ticks themselves.
    void Start() {
        Core.FormCreate();
        Core.TimerEngine().stop();
    }
    TDeviceInfo& Row(const QString& port) {
        const int index = Core.DevicesLocal().DeviceIndexByPort(port);
        EXPECT_GE(index, 0) << qPrintable(port);
        return Core.MutableDevicesLocal()[index];
    }
    TDeviceInfo Device(const QString& port) {
        TDeviceInfo device;
        EXPECT_TRUE(Core.DevicesLocal().GetDeviceByPort(port, device)) << qPrintable(port);
        return device;
    }
    // Configures a device with a worker thread object that is never started, so that a test
    // writes the thread's GUIIn itself and reads what the core hands over in GUIOut.
    TMFCThread* AttachIdleMFCThread(const QString& port) {
        auto* thread = new TMFCThread();
        thread->Name = port;
        Row(port).ThreadMFC = thread;
        Row(port).Led = View.AddLedForThread();
        Row(port).ControlMode = dcmIdle;
        return thread;
    }
    TPSD4Thread* AttachIdlePumpThread(const QString& port) {
        auto* thread = new TPSD4Thread();
        thread->Name = port;
        Row(port).ThreadPump = thread;
        Row(port).Led = View.AddLedForThread();
        Row(port).ControlMode = dcmIdle;
        return thread;
    }
    // A found pump as the device search makes it (12.5 µl syringe, 312.5 µl/min).
    void AddPump(const QString& port) {
        TDeviceInfo pump;
        pump.COMPort = port;
        pump.NameRole = QStringLiteral("Humidifier");
        pump.DevType = dtPump;
        pump.FluidID = 1001;
        pump.SyringeSizeµL = 12.5;
        pump.MaxFlow_µlpm = 312.5;
        pump.FluidTemperatureC = 21;
        pump.FlowUnitUser = DefaultFlowUnitPump();
        pump.ControlMode = dcmDirect;
        Core.MutableDevicesLocal().Append(pump);
    }
    // A fresh status frame: counts of 64000 full scale, MaxFlowgpm the full scale in g/min.
    void Frame(TMFCThread* thread, double counts, double maxFlowgpm = 1.0) {
        thread->GUIIn.DeviceStatus.DataTime = MonotonicNow();
        thread->GUIIn.DeviceStatus.FlowRate_mass = counts;
        thread->GUIIn.DeviceStatus.MaxFlowgpm = maxFlowgpm;
    }
    // Shows flows in g/min, so that data cells are the achieved mass flows.
    void ShowGrams(const QString& port) { InitMassFlowUnit(Row(port).FlowUnitUser); }

    // The text data logs (the CSV log lies beside them).
    QStringList LogFiles() const {
        return QDir(Core.Folders().Logs()).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    }
    QByteArray LogFile(const QString& name) const {
        QFile file(QDir(Core.Folders().Logs()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir Dir;
    TFakeClock Clock{LocalTime(2024, 7, 31, 14, 5, 0)};
    TScopedClock ScopedClock{&Clock};
    TOperatorMessageCapture Messages;
    TFakeCoreView View;
    TCore Core{View, Dir.path()};
};
