#include "devices/alicat/AlicatMFC.h"

#include "base/LogCategories.h"
#include "base/NumberFormat.h"
#include "devices/alicat/AlicatStatusFrame.h"
#include "serial/ExchangeText.h"
#include "serial/SerialPort.h"

#include <QElapsedTimer>
#include <cmath>
#include <mutex>

namespace {

constexpr int kBaudRate = 19200;
constexpr quint32 kSendASCIIReadoutTimeoutMS = 2500;
constexpr int kMaxGasID = 210;
constexpr int kGasAttempts = 3;
constexpr double kCountsFullScale = 64000.0;

void Log(const QString& line) {
    qCDebug(lcMFC).noquote() << line;
}

struct TInitStep {
    const char* message;
    const char* expected; // nullptr: the reply is not examined
    const char* label;
};

const TInitStep kVantorRuskoSteps[] = {
    {"A\r", nullptr, nullptr},
    {"AFACTORY RESTORE ALL\r", "A Factory values have been restored.", "Factory reset failed:"},
    {"ALSS U\r", "A U", "Remote control failed:"},
    {"ASPUE 0\r", "A U", "Remote control failed:"},
    {"ADCU 37 62\r", "A 62 count", "Remote setpoint mode:count failed:"},
    {"ADCU 2 7\r", "A 7 barA", "Pressure barA failed:"},
    {"A0\r", nullptr, nullptr},
};

} // namespace

void InitializeAlicatMFCModule() {
    static std::once_flag once;
    std::call_once(once, [] { LogInitialization(lcMFC()); });
}

bool SendASCII(const QString& aPort, const QString& aMessage, bool aWaitForReply, QString& aStatus,
               QString& aReply) {
    InitializeAlicatMFCModule();
    QElapsedTimer started;
    started.start();
    TSerialPort port;
    port.SetPort(aPort);
    port.SetBaudRate(kBaudRate);
    port.SetDebug(true);
    port.SetReadoutTimeoutMS(kSendASCIIReadoutTimeoutMS);
    aStatus = QStringLiteral("Untested");
    const TSerialResponse response = port.Send2(aMessage + QLatin1Char('\r'), aWaitForReply);
    aReply = response.Response;
    aStatus = response.Status;
    const bool ok = aStatus.isEmpty();
    if (!ok)
        Log(QStringLiteral("SendASCII return status <>\"\": ") + aStatus);
    aStatus += QStringLiteral("\rDuration: ") + DurationText(started.elapsed());
    return ok;
}

TAlicatMFC::TAlicatMFC() : aPort(std::make_unique<TSerialPort>()) {
    InitializeAlicatMFCModule();
    // The controllers only ever run at this speed; the creator sets it too.
    aPort->SetBaudRate(kBaudRate);
}

TAlicatMFC::~TAlicatMFC() = default;

bool TAlicatMFC::Initialize(TAlicatInitialize Scheme) {
    if (Scheme != TAIVantorRusko)
        return true;
    QString errors;
    for (const TInitStep& step : kVantorRuskoSteps) {
        QString status;
        QString reply;
        SendASCII(aPort->Port(), QString::fromLatin1(step.message), true, status, reply);
        if (step.expected && reply != QLatin1String(step.expected)) {
            errors += QLatin1String(step.label) + QStringLiteral("\r\n") + status + QStringLiteral("\r\n") +
                      reply + QStringLiteral("\r\n");
        }
    }
    if (errors.isEmpty())
        return true;
    Log(errors);
    return false;
}

bool TAlicatMFC::ChangeGas(TAlicatData& theData) {
    const qint32 n = theData.GasID;
    if (n < 0 || n > kMaxGasID)
        return false;
    if (n == GasID)
        return true;

    Log(QStringLiteral("Gas change is necessary"));
    bool result = false;
    for (int attempt = 0; attempt < kGasAttempts && GasID != n; ++attempt) {
        Log(QStringLiteral("Apply gas ") + QString::number(n));
        const TSerialResponse r =
            aPort->Send2(aDeviceID + QStringLiteral("G ") + QString::number(n) + QLatin1Char('\r'), true);
        if (r.Status.isEmpty()) {
            GasID = n;
            result = true;
        } else {
            result = false;
            Log(QStringLiteral("Gas change failed: ") + r.Status);
        }
    }

    // The full scale depends on the gas: read it back whatever the gas change achieved.
    const TSerialResponse r = aPort->Send2(aDeviceID + QStringLiteral("FPF 37 67\r"), true);
    if (r.Status.isEmpty()) {
        const QStringList fields = r.Response.split(QLatin1Char(' '));
        if (fields.size() == 4) {
            Log(QStringLiteral("Max flow: ") + fields.at(1) + QLatin1Char(' ') + fields.at(3));
            double maxFlow = 0.0;
            if (ReadAlicatNumber(fields.at(1), maxFlow))
                MaxFlow_gpm = maxFlow;
            else
                Log(QStringLiteral("Max flow is not a number: ") + r.Response);
        }
    }
    return result;
}

bool TAlicatMFC::ReadStatus(TAlicatData& theData) {
    Log(QStringLiteral("ReadS: ") + aPort->Port());
    const TSerialResponse r = aPort->Send2(QString(aDeviceID) + QLatin1Char('\r'), true);
    if (!r.Status.isEmpty()) {
        Log(QStringLiteral("Fail: ") + r.Status);
        return false;
    }
    QString problem;
    if (!ParseAlicatStatusFrame(r.Response, Role, theData, problem)) {
        Log(QStringLiteral("Status frame not understood (") + problem + QStringLiteral("): ") + r.Response);
        return false;
    }
    Log(QStringLiteral("ReadS"));
    return true;
}

bool TAlicatMFC::ApplySetpoint_pct(TAlicatData& theData) {
    Log(QStringLiteral("Apply setpoint ") + FloatToStr(theData.Setpoint_pct) + QStringLiteral("% on:") +
        aPort->Port());
    // Halves go to the even neighbour (the default rounding mode).
    const double count = std::nearbyint(theData.Setpoint_pct * kCountsFullScale / 100.0);
    if (!std::isfinite(count) || std::fabs(count) > 1e15) {
        Log(QStringLiteral("Apply setpoint failed: setpoint out of range"));
        return false;
    }
    const TSerialResponse r =
        aPort->Send2(aDeviceID + QString::number(qint64(count)) + QLatin1Char('\r'), true);
    if (r.Status.isEmpty())
        return true;
    Log(QStringLiteral("Apply setpoint failed: ") + r.Status);
    return false;
}
