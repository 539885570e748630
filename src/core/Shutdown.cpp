#include "base/LogCategories.h"
#include "base/OperatorMessage.h"
#include "core/Core.h"
#include "devices/alicat/MFCThread.h"
#include "devices/psd4/PSD4Thread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {
const QString kCaption = QStringLiteral("Vantor software 2024-07-31");
}

bool TCore::TerminateThreads(double Timeout_s) {
    if (fTerminating)
        return true;
    QScopedValueRollback terminating(fTerminating, true);
    // A modal box would hold the wait below until someone clicks it, and the bound with it:
    // until the threads are freed, operator messages go to the log pane instead.
    TOperatorMessageHandler previous = SetOperatorMessageHandler(
        [this](const QString& text) { fView.MM(QStringLiteral("Message: ") + text); });
    const auto restore = qScopeGuard([&previous] { SetOperatorMessageHandler(previous); });

    fView.SetCaption(
        QStringLiteral("Waiting for communication threads to stop device actions and terminate. User "
                       "interface will be unresponsive until done. "));
    fView.SetWindowEnabled(false);
    fView.ShowShutdownPanel(
        QStringLiteral("In case on emergency, cut the power to any device to stop gas flow."));
    fView.ProcessPendingMessages();

    fView.MM(QStringLiteral("DevicesLocal size: ") + QString::number(fDevicesLocal.Count()));
    const int active = fDevicesLocal.ActiveThreadCount();
    fView.MM(QStringLiteral("Active threads: ") + QString::number(active));
    fView.MM(QStringLiteral("Mark threads to stop"));
    fDevicesLocal.MarkThreadsToStop();

    // The workers' exchanges run on this thread: events must keep running while we wait.
    QElapsedTimer waited;
    waited.start();
    const qint64 bound_ms = qint64(qMax(0.0, Timeout_s) * 1000.0);
    while (fDevicesLocal.ActiveThreadCount() > 0) {
        if (waited.elapsed() >= bound_ms) {
            fView.MM(QStringLiteral("Stopped waiting for threads after %1 s").arg(Timeout_s));
            for (const TDeviceInfo& row : fDevicesLocal) {
                const bool silent = (row.ThreadMFC && !row.ThreadMFC->GUIIn.IsTerminated) ||
                                    (row.ThreadPump && !row.ThreadPump->GUIIn.IsTerminated);
                if (silent)
                    fView.MM(QStringLiteral("Device did not confirm its stop: ") + row.NameRole +
                             QStringLiteral(" (") + row.COMPort + QLatin1Char(')'));
            }
            break;
        }
        fView.ProcessPendingMessages();
        WaitProcessingEvents(ThreadStopPoll_ms);
        fView.MM(QStringLiteral("Waiting for threads to stop. Active threads: ") +
                 QString::number(fDevicesLocal.ActiveThreadCount()) + QLatin1Char('/') +
                 QString::number(active));
    }

    fView.MM(QStringLiteral("Active threads: ") + QString::number(fDevicesLocal.ActiveThreadCount()));
    fView.MM(QStringLiteral("Terminate threads"));
    for (int i = fDevicesLocal.Count() - 1; i >= 0; --i) {
        // Each reference is cleared before its thread is freed, so no engine tick reaches it.
        if (TMFCThread* thread = fDevicesLocal[i].ThreadMFC) {
            fDevicesLocal[i].ThreadMFC = nullptr;
            FreeThread(thread, thread->GUIIn.IsTerminated);
        }
        if (TPSD4Thread* thread = fDevicesLocal[i].ThreadPump) {
            fDevicesLocal[i].ThreadPump = nullptr;
            FreeThread(thread, thread->GUIIn.IsTerminated);
        }
        if (QObject* led = fDevicesLocal[i].Led) {
            fDevicesLocal[i].Led = nullptr;
            fView.FreeLed(led);
        }
        WaitProcessingEvents(50);
    }

    fView.MM(QStringLiteral("All threads terminated, marking devices unconfigured"));
    for (const TDeviceInfo& row : fDevicesLocal)
        fView.DeviceListSetCell(row.COMPort, dlcState, QStringLiteral("Unknown"));
    for (int i = fDevicesLocal.Count() - 1; i >= 0; --i) {
        fDevicesLocal[i].FluidID = 0;
        fDevicesLocal[i].SegmentProgram.clear();
        fView.DeviceDetailsUI(fDevicesLocal[i]);
    }

    fView.SetCaption(kCaption);
    fView.SetWindowEnabled(true);
    fView.HideShutdownPanel();
    fView.ClearGraph(true);
    return true;
}

void TCore::FreeThread(QThread* Thread, bool ConfirmedStop) {
    // A thread that confirmed its stop has done its last exchange and is ending: its
    // destructor's wait is short. One that has not may be waiting for this thread to run its
    // exchange, so waiting for it here could never end: it is told to give up and deletes
    // itself once it has ended.
    if (ConfirmedStop || !Thread->isRunning()) {
        delete Thread;
        return;
    }
    Thread->requestInterruption();
    fPendingThreads.removeAll(QPointer<QThread>());
    connect(Thread, &QThread::finished, Thread, &QObject::deleteLater);
    fPendingThreads.append(QPointer<QThread>(Thread));
    if (Thread->isFinished())
        delete Thread; // it ended before the connection was made
}

int TCore::PendingThreadCount() const {
    int count = 0;
    for (const QPointer<QThread>& thread : fPendingThreads) {
        if (thread)
            ++count;
    }
    return count;
}

void TCore::WaitForPendingThreads(int Timeout_ms) {
    QElapsedTimer waited;
    waited.start();
    while (PendingThreadCount() > 0 && waited.elapsed() < Timeout_ms) {
        WaitProcessingEvents(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    fPendingThreads.removeAll(QPointer<QThread>());
}
