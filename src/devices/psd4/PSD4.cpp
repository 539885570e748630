#include "devices/psd4/PSD4.h"

#include "base/DateTime.h"
#include "base/LogCategories.h"
#include "base/OperatorMessage.h"
#include "serial/SerialPort.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <mutex>

namespace {

const QString kIdentifyRequest = QStringLiteral("/1?22\r");
const QString kIdentifyReady = QStringLiteral("/0`255");
constexpr double kStopLimit_s = 5.0;
constexpr unsigned long kStopPollMS = 100;
constexpr unsigned long kWaitPollMS = 250;

double SecondsBetween(TMonotonicTime from, TMonotonicTime to) {
    return (to - from) * SecondsPerDay;
}

// A reply to the master ("/0") whose status character is one the pump uses: 0x40 to 0x4F
// (busy) or 0x60 to 0x6F (ready), the ready one possibly shown as U+2018.
bool IsPumpReply(const QString& reply) {
    if (reply.size() < 3 || !reply.startsWith(QLatin1String("/0")))
        return false;
    const char16_t status = reply.at(2).unicode();
    return (status >= 0x40 && status <= 0x4F) || (status >= 0x60 && status <= 0x6F) || status == 0x2018;
}

// What an answered command says about the pump's line and state.
TCommState CommStateOfReply(const TSerialResponse& response, EnumPumpState state) {
    if (!response.Status.isEmpty())
        return response.Status.startsWith(QLatin1String("Timeout")) ||
                       response.Status.startsWith(QLatin1String("Failed to read"))
                   ? csNoReply
                   : csPortGone;
    if (!IsPumpReply(response.Response))
        return csGarbled;
    if (state == ps_Pump_is_busy__Occurs_when_the_command_buffer_is_full)
        return csBusy;
    return state == ps_No_error ? csAnswering : csDeviceError;
}

} // namespace

void InitializePSD4Module() {
    static std::once_flag once;
    std::call_once(once, [] { LogInitialization(lcPSD4()); });
}

TPSD4::TPSD4() {
    InitializePSD4Module();
}

TPSD4::~TPSD4() = default;

bool TPSD4::Connect(const QString& aCOMPort) {
    fCOM = std::make_unique<TSerialPort>();
    fCOM->SetPort(aCOMPort);
    const TSerialResponse r = fCOM->Send2(kIdentifyRequest, true);
    if (r.Status.isEmpty() && r.Response == kIdentifyReady) {
        pState = ps_Connected;
        return true;
    }
    return false;
}

bool TPSD4::ConnectAnyState(const QString& aCOMPort) {
    fCOM = std::make_unique<TSerialPort>();
    fCOM->SetPort(aCOMPort);
    const TSerialResponse r = fCOM->Send2(kIdentifyRequest, true);
    if (!r.Status.isEmpty() || !IsPumpReply(r.Response))
        return false;
    pState = ps_Connected;
    SetStatus(r);
    LastCommState = CommStateOfReply(r, pState);
    return true;
}

void TPSD4::MovePortToThread(QThread* Thread) {
    if (fCOM && fCOM->thread() != Thread)
        fCOM->moveToThread(Thread);
}

bool TPSD4::SendCommand(const QString& aCommand, TSerialResponse& aResponse, bool aWantAnswer) {
    const QString frame = QLatin1Char('/') + pAddressASCII + aCommand + QLatin1Char('\r');
    aResponse.Init();
    if (pState == ps_Undefined || !fCOM) {
        aResponse.Status = QStringLiteral("Pump state undefined, cannot send command: ") + frame;
        return false;
    }
    aResponse = fCOM->Send2(frame, aWantAnswer);
    if (!aWantAnswer)
        return false;
    // Noise must not be decoded as a state: only a reply of the pump's form is.
    if (aResponse.Status.isEmpty() && !IsPumpReply(aResponse.Response) && aResponse.Response.size() >= 3)
        qCDebug(lcPSD4).noquote() << QStringLiteral("PSD4@") + fCOM->Port() +
                                         QStringLiteral(" reply not understood: ") + aResponse.Response;
    else
        SetStatus(aResponse);
    LastCommState = CommStateOfReply(aResponse, pState);
    LastCommand = aCommand;
    return true;
}

void TPSD4::SetStatus(const TSerialResponse& aResponse) {
    const QString port = fCOM ? fCOM->Port() : QString();
    if (aResponse.Response.size() < 3) {
        // Nothing to decode (a time-out gives an empty reply): State and Busy stay, so the
        // callers' loops end by their own time limits. A time-out is the caller's to report.
        if (!aResponse.Response.isEmpty())
            ShowMessage(QStringLiteral("Set pump states failed. Used string: ") + aResponse.Response +
                        QStringLiteral(" (pump on ") + port + QLatin1Char(')'));
    } else {
        DecodePumpStatusCharacter(aResponse.Response.at(2), pState, pBusy);
    }
    qCDebug(lcPSD4).noquote() << QStringLiteral("PSD4@") + port + QStringLiteral(" Setstatus: ") +
                                     StatusAsString();
}

QString TPSD4::StatusAsString() const {
    QString text = PumpStateName(pState).mid(3);
    text.replace(QStringLiteral("__"), QStringLiteral(" - "));
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    return (pBusy ? QStringLiteral("Busy, ") : QStringLiteral("Ready, ")) + text;
}

void TPSD4::Initialize(const QString& aCommand, QString& Feedback) {
    Q_UNUSED(Feedback);
    TSerialResponse response;
    SendCommand(aCommand, response, true);
    pInitialized = true;
}

namespace {
// Seconds since a start, on the program clock (so tests can drive the limits) but never less
// than the real time that passed: a frozen test clock must not make a wait endless.
class TWaitClock {
public:
    TWaitClock() : fStarted(MonotonicNow()) { fReal.start(); }
    double Seconds(TMonotonicTime at) const {
        return std::max(SecondsBetween(fStarted, at), double(fReal.elapsed()) / 1000.0);
    }

private:
    TMonotonicTime fStarted;
    QElapsedTimer fReal;
};
} // namespace

bool TPSD4::Stop() {
    const TWaitClock started;
    TSerialResponse response;
    SendCommand(QStringLiteral("T"), response, true);
    for (;;) {
        if (!pBusy)
            return pState == ps_No_error;
        QThread::msleep(kStopPollMS);
        SendCommand(QStringLiteral("Q"), response, true);
        if (started.Seconds(MonotonicNow()) > kStopLimit_s)
            return false;
    }
}

bool TPSD4::WaitUntilFree(double TimeOut_s, const TPumpWaitWatch& Watch) {
    const TWaitClock started;
    pBusy = true;
    double elapsed_s = -1.0;
    TSerialResponse response;
    while (pBusy && elapsed_s <= TimeOut_s) {
        if (Watch && !Watch(std::max(0.0, TimeOut_s - started.Seconds(MonotonicNow()))))
            return false;
        QThread::msleep(kWaitPollMS);
        const TMonotonicTime asked = MonotonicNow();
        SendCommand(QStringLiteral("Q"), response, true);
        elapsed_s = started.Seconds(asked);
    }
    return elapsed_s <= TimeOut_s;
}
