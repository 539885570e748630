/*
 * Probes of the device search. The MFC probe goes through SendASCII, which opens a port object of
 * its own for each query. The pump probe uses a PSD4 driver that exists only for the call. Both
 * write their attempt and its outcome into details.
 */
#include "devices/discovery/DeviceQueries.h"

#include "devices/alicat/AlicatMFC.h"
#include "devices/psd4/PSD4.h"
#include "serial/ExchangeText.h"

namespace {

const QString LineEnd = QStringLiteral("\r\n");
// The manufacturer-data query; SendASCII adds a second carriage return.
const QString IdentifyMFC = QStringLiteral("A??M5\r");

} // namespace

bool SearchMFCOnPort(const QString& port, QString& details) {
    details += LineEnd + "  Details for MFC search" + LineEnd;
    details += "    Query port:" + port + LineEnd;

    QString status;
    QString reply;
    // This result is ignored. The second exchange below overwrites status and reply, and only it
    // decides.
    SendASCII(port, IdentifyMFC, true, status, reply);
    if (SendASCII(port, IdentifyMFC, true, status, reply)) {
        details += "    Port " + port + " was opened, command sent" + LineEnd;
        details += "    Response  : " + reply + LineEnd;
        details += "    Status    : " + status + LineEnd;
        // A reply made only of control characters or blanks counts as no answer, even when the
        // exchange itself succeeded.
        if (!TrimControlAndBlanks(reply).isEmpty()) {
            details += "    => *** MFC found ***" + LineEnd;
            return true;
        }
    }
    details += "    => Failed to communicate" + LineEnd;
    return false;
}

bool SearchPumpOnPort(const QString& port, QString& details) {
    details += LineEnd + "  Details for Pump search" + LineEnd;
    details += "    Query port:" + port + LineEnd;

    TPSD4 pump;
    // Whether a pump is there rests entirely on Connect's result; no further query is made here.
    if (!pump.Connect(port)) {
        details += "    => No pump on port" + LineEnd;
        return false;
    }
    details += "    => Pump found:" + LineEnd;
    return true;
}
