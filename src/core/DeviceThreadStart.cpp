#include "base/LogCategories.h"
#include "core/DeviceInfo.h"
#include "devices/alicat/AlicatMFC.h"
#include "devices/alicat/MFCThread.h"
#include "devices/psd4/PSD4.h"
#include "devices/psd4/PSD4Thread.h"
#include "serial/SerialPort.h"

#include <QThread>

namespace {
bool StartPumpThread(TDeviceInfo& device, const TDeviceInfo::TBlockingStart& blocking, bool reconnect) {
    qCDebug(lcDeviceInfo) << "Enter StartThread Pump";
    auto* thread = new TPSD4Thread();
    thread->Name = device.NameRole;
    thread->Pump = new TPSD4();
    // Before the worker exists; only the driver is touched here. A pump that does not answer
    // gets no worker: it would be shown ready while nothing can reach it.
    bool answered = false;
    const QString port = device.COMPort;
    TPSD4* pump = thread->Pump;
    const auto part = [&answered, &blocking, port, pump, reconnect] {
        // A pump brought back may be busy or stopped on an error: the initialisation clears it.
        answered = reconnect ? pump->ConnectAnyState(port) : pump->Connect(port);
        if (!answered)
            return;
        QString feedback;
        pump->Initialize(QStringLiteral("ZN1R"), feedback);
        pump->WaitUntilFree(15, blocking.Watch);
    };
    // Connect may have made the port object on a helper thread that ends now: it belongs to
    // this thread again, as the driver does.
    const auto keepPortHere = [pump, home = QThread::currentThread()] { pump->MovePortToThread(home); };
    if (blocking.Run)
        blocking.Run([&] {
            part();
            keepPortHere();
        });
    else
        part();
    if (!answered) {
        qCDebug(lcDeviceInfo).noquote() << "Pump does not answer on " + device.COMPort;
        // A pump being brought back keeps its worker, which shows that nothing answers.
        if (!reconnect) {
            delete thread;
            return false;
        }
    }
    // The worker starts from what the start found, so that its first hand-over tells it.
    thread->ThreadOut.CommState = answered ? pump->LastCommState : csNoReply;
    thread->ThreadOut.PumpState = pump->StatusAsString();
    thread->GUIIn = thread->ThreadOut;
    thread->ThreadIn.IsTerminated = false;
    thread->ThreadIn.ToTerminate = false;
    thread->GUIIn.IsTerminated = false;
    thread->GUIOut.ToTerminate = false;
    qCDebug(lcDeviceInfo).noquote() << "Create thread: " + thread->Name;
    thread->start();
    device.ThreadPump = thread;
    qCDebug(lcDeviceInfo) << "Exit StartThread Pump";
    return true;
}

bool StartMFCThread(TDeviceInfo& device) {
    qCDebug(lcDeviceInfo) << "Enter StartThread MFC";
    auto* thread = new TMFCThread();
    thread->Simulated = device.DevType == dtMFCDemo;
    thread->MFC = new TAlicatMFC();
    thread->MFC->GasID = -1;
    thread->MFC->Role = QStringLiteral("A");
    thread->MFC->SetDeviceID(QLatin1Char('A'));
    thread->MFC->COM()->SetPort(device.COMPort);
    thread->MFC->COM()->SetBaudRate(19200);
    thread->ThreadID = device.COMPort;
    thread->Name = device.COMPort;
    thread->ThreadIn.IsTerminated = false;
    thread->ThreadIn.ToTerminate = false;
    thread->GUIOut.ToTerminate = false;
    qCDebug(lcDeviceInfo).noquote() << "Create thread: " + thread->ThreadID + " - " + thread->Name;
    thread->start();
    device.ThreadMFC = thread;
    qCDebug(lcDeviceInfo) << "Exit StartThread MFC";
    return true;
}
} // namespace

bool TDeviceInfo::StartThread(const TBlockingStart& Blocking, bool Reconnect) {
    if (ThreadMFC || ThreadPump)
        return false;
    if (DevType == dtPump)
        return StartPumpThread(*this, Blocking, Reconnect);
    if (IsMFC(DevType))
        return StartMFCThread(*this);
    return false;
}
