/*
 * Scans every serial port for flow controllers and pumps, fills the device list with what answers
 * and starts a fresh data run. Searchdevices1Click saves and clears the old run, stops running
 * threads, then asks each port first for an MFC and only if none answers for a pump, running each
 * query through fWork. Found devices go into fDevicesLocal and the list view in port order. A
 * click while fSearchDone is set is refused. Ports that may not be opened are collected and
 * reported after the scan through PortPermissionMessage.
 */
#include "base/NumberFormat.h"
#include "base/OperatorMessage.h"
#include "core/Core.h"
#include "core/FoundDevices.h"
#include "devices/discovery/DeviceQueries.h"
#include "segments/TextUtils.h"
#include "serial/ComPorts.h"

namespace {
const QString kLineEnd = QStringLiteral("\r\n");
}

void TCore::Searchdevices1Click() {
    if (RefusedDuringInstrumentWork())
        return;
    if (fSearchDone) {
        ShowMessage(
            QStringLiteral("Functionality to re-search for new devices is currently not finished. Instead, "
                           "connect new devices, restart the program, and do a fresh device search."));
        return;
    }
    // The previous run's data is saved before the graph and rows it belongs to are cleared.
    FlowDataSave(true, QStringLiteral("SearchDevicesClick"));
    fView.ClearGraph(true);
    // The simulated devices may run: their threads must not outlive their rows.
    if (fDevicesLocal.ConfiguredCount() > 0)
        TerminateThreads(20);
    fView.DeviceListClear();
    fDevicesLocal.Clear();

    fView.AppendLogText(TimeStampPrefix() +
                        QStringLiteral("Searching for Vantor and Rusko devices, this may take a while") +
                        kLineEnd);
    // Exclusive access holds the other instrument actions off until the scan has ended.
    BeginExclusiveInstrumentAccess(true);
    fView.ProcessPendingMessages();

    const QStringList ports = ListComPorts();
    fView.MM(QStringLiteral("Found ports: ") + ports.join(QLatin1Char(',')));
    int found = 0;
    QStringList denied;
    for (int i = 0; i < ports.size(); ++i) {
        const QString& port = ports.at(i);
        // GoOn turns false when the window closes, which ends the scan between ports.
        if (!fWork.GoOn()) {
            fView.MM(QStringLiteral("Search stopped before port ") + port +
                     QStringLiteral(": the window closes"));
            break;
        }
        fView.MM(QStringLiteral("Scanning port: ") + port);
        // Progress counts from 1: on the third of five ports it shows 3 of 5.
        fView.SearchProgress(i + 1, int(ports.size()));
        fView.ProcessPendingMessages();
        // Asking would only end in "port in use"; the operator is told the real reason once.
        if (fPortAccessDenied(port)) {
            fView.MM(QStringLiteral("No permission to open ") + port);
            denied.append(port);
            continue;
        }
        QString details;
        TDeviceInfo device;
        fView.MM(QStringLiteral("...for MFC"));
        // The queries block for seconds on a silent port: they run off this thread, so that the
        // window keeps repainting.
        bool isMFC = false;
        fWork.Run([&] { isMFC = SearchMFCOnPort(port, details); });
        if (isMFC) {
            fView.MM(QStringLiteral("Valid MFC found!!!"));
            // Many controllers answer the identification without a model: their full scale
            // is read from the controller itself once it is configured, never assumed.
            const double fullScale = FullScaleFromIdentification(details);
            if (fullScale > 0)
                fView.MM(QStringLiteral("Full scale: ") + ShownValue(fullScale) + QStringLiteral(" ml/min"));
            else
                fView.MM(QStringLiteral("Full scale not in the identification; it is read from the "
                                        "controller once the device is configured"));
            // found is the number of devices so far, handed over so that each found device gets
            // its place in the sequence.
            device = FoundMFC(port, found, fullScale);
        } else {
            fView.MM(QStringLiteral("...for Pump"));
            bool isPump = false;
            fWork.Run([&] { isPump = SearchPumpOnPort(port, details); });
            if (isPump) {
                fView.MM(QStringLiteral("Pump found!!!"));
                device = FoundPump(port, found);
            } else {
                fView.MM(QStringLiteral("No valid MFC or Pump on port"));
                fView.MM(details);
            }
        }
        // A default record has an empty port, so an empty COMPort means neither query answered.
        if (!device.COMPort.isEmpty()) {
            ++found;
            // A port already in the list is counted but not added a second time.
            if (fDevicesLocal.DeviceIndexByPort(port) < 0) {
                fDevicesLocal.Append(device);
                fView.DeviceListAddRow(port, {DeviceStateText(device), ProductName(device.DevType),
                                              TypeName(device.DevType), device.NameRole});
            }
        }
        fView.ProcessPendingMessages();
    }

    fView.AppendLogText(kLineEnd + TimeStampPrefix() + QStringLiteral("Finished searching devices") +
                        kLineEnd + kLineEnd + TimeStampPrefix() +
                        QStringLiteral("Click found devices to configure them") + kLineEnd);
    fView.ProcessPendingMessages();
    EndExclusiveInstrumentAccess();
    // Only now is the search marked done, so a scan stopped early still blocks another one.
    fSearchDone = true;
    fMemoData.Clear();
    // Clearing the memo and closing the CSV file makes the next data written start a new file.
    fDataCsv.Close(); // the found devices begin a new run
    fView.DataTableCleared();
    if (!denied.isEmpty()) {
        // The pop-up once a run; later searches only note it in the log pane.
        fView.MM(PortPermissionMessage(denied));
        if (!fPortPermissionShown)
            ShowMessage(PortPermissionMessage(denied));
        fPortPermissionShown = true;
    }
}

// The plural "s" is added only for more than one port: two ports give "serial ports COM3, COM4".
QString PortPermissionMessage(const QStringList& Ports) {
    return QStringLiteral("No permission to open the serial port%1 %2. On Debian, serial ports belong to the "
                          "group \"dialout\": add your user to it (sudo adduser $USER dialout), log out and "
                          "in again, then restart Pelorix and search again.")
        .arg(Ports.size() == 1 ? QString() : QStringLiteral("s"), Ports.join(QStringLiteral(", ")));
}
