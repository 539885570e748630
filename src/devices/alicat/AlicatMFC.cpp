#include "devices/alicat/AlicatMFC.h"

#include "base/LogCategories.h"
#include "base/NumberFormat.h"
#include "devices/alicat/AlicatStatusFrame.h"
#include "gas/GasError.h"
#include "gas/GasTable.h"
#include "serial/ExchangeText.h"
#include "serial/SerialPort.h"

#include <QElapsedTimer>
#include <cmath>
#include <iterator>
#include <mutex>

namespace {

constexpr int kBaudRate = 19200;
constexpr quint32 kSendASCIIReadoutTimeoutMS = 2500;
constexpr int kMaxGasID = 210;
constexpr int kGasAttempts = 3;
constexpr double kCountsFullScale = 64000.0;
// The controllers' standard conditions for standard volumetric units: 25 °C, 1 atm.
constexpr double kStdTemperature_K = 298.15;
constexpr double kStdPressure_BarA = 1.01325;
constexpr double kGasConstant = 0.08314462618153272; // L·bar·K⁻¹·mol⁻¹

// A full scale in the unit the controller named, in g/min; 0 when the unit is not one we know
// (a reply in an unknown unit must not become a full scale) or the gas is not known.
double FullScaleInGramsPerMinute(double value, const QString& unit, qint32 gasID) {
    if (unit == QLatin1String("g/m"))
        return value;
    if (unit == QLatin1String("mg/m"))
        return value / 1000.0;
    if (unit == QLatin1String("kg/m"))
        return value * 1000.0;
    double litres_per_min = 0.0;
    if (unit.compare(QLatin1String("SCCM"), Qt::CaseInsensitive) == 0)
        litres_per_min = value / 1000.0;
    else if (unit.compare(QLatin1String("SLPM"), Qt::CaseInsensitive) == 0)
        litres_per_min = value;
    else
        return 0.0;
    TGasItem gas;
    if (!TryGetGas_ID(gasID, gas))
        return 0.0;
    try {
        return litres_per_min * kStdPressure_BarA / (kGasConstant * kStdTemperature_K) * gas.MolarMass();
    } catch (const EGasError&) {
        return 0.0;
    }
}

// What a failed exchange says about the line.
TCommState CommStateOfStatus(const QString& status) {
    if (status.startsWith(QLatin1String("Timeout")) || status.startsWith(QLatin1String("Failed to read")))
        return csNoReply;
    return csPortGone; // the port could not be opened, set up or written to
}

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

bool TAlicatMFC::Initialize(TAlicatInitialize Scheme, const TInitStepWatch& Watch) {
    if (Scheme != TAIVantorRusko)
        return true;
    QString errors;
    const int count = int(std::size(kVantorRuskoSteps));
    for (int i = 0; i < count; ++i) {
        const TInitStep& step = kVantorRuskoSteps[i];
        if (Watch && !Watch(i + 1, count))
            return false;
        QString status;
        QString reply;
        const bool exchanged =
            SendASCII(aPort->Port(), QString::fromLatin1(step.message), true, status, reply);
        LastCommState = exchanged ? csAnswering : CommStateOfStatus(status);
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
    if (n == GasID) {
        if (MaxFlow_gpm <= 0.0)
            ReadFullScale();
        return true;
    }

    Log(QStringLiteral("Gas change is necessary"));
    // The old gas's full scale is wrong for the new one: unknown until read back.
    MaxFlow_gpm = 0.0;
    bool result = false;
    for (int attempt = 0; attempt < kGasAttempts && GasID != n; ++attempt) {
        Log(QStringLiteral("Apply gas ") + QString::number(n));
        const TSerialResponse r =
            aPort->Send2(aDeviceID + QStringLiteral("G ") + QString::number(n) + QLatin1Char('\r'), true);
        TAlicatData frame;
        QString problem;
        if (!NoteTransport(r.Status)) {
            result = false;
            Log(QStringLiteral("Gas change failed: ") + r.Status);
        } else if (!ParseAlicatStatusFrame(r.Response, Role, frame, problem, aDeviceID)) {
            // A refusal ("A ?") or a late reply to something else: the gas is not known to be set.
            LastCommState = csGarbled;
            result = false;
            Log(QStringLiteral("Gas change failed: ") + problem + QStringLiteral(": ") + r.Response);
        } else {
            GasID = n;
            result = true;
        }
    }

    // The full scale depends on the gas: read it back whatever the gas change achieved.
    ReadFullScale();
    return result;
}

void TAlicatMFC::ReadFullScale() {
    const TSerialResponse r = aPort->Send2(aDeviceID + QStringLiteral("FPF 37 67\r"), true);
    if (!NoteTransport(r.Status))
        return;
    const QStringList fields = r.Response.split(QLatin1Char(' '));
    double value = 0.0;
    if (fields.size() == 4 && fields.at(0) == QString(aDeviceID) && ReadAlicatNumber(fields.at(1), value) &&
        value > 0.0) {
        Log(QStringLiteral("Max flow: ") + fields.at(1) + QLatin1Char(' ') + fields.at(3));
        const double gpm = FullScaleInGramsPerMinute(value, fields.at(3), GasID);
        if (gpm > 0.0) {
            MaxFlow_gpm = gpm;
            return;
        }
    }
    // Not the answer to this question (a late status frame, another unit, an unknown unit):
    // the full scale stays unknown and is asked for again.
    LastCommState = csGarbled;
    Log(QStringLiteral("Max flow not understood: ") + r.Response);
}

bool TAlicatMFC::NoteTransport(const QString& status) {
    LastCommState = status.isEmpty() ? csAnswering : CommStateOfStatus(status);
    return status.isEmpty();
}

bool TAlicatMFC::ReadStatus(TAlicatData& theData) {
    Log(QStringLiteral("ReadS: ") + aPort->Port());
    const TSerialResponse r = aPort->Send2(QString(aDeviceID) + QLatin1Char('\r'), true);
    if (!NoteTransport(r.Status)) {
        Log(QStringLiteral("Fail: ") + r.Status);
        return false;
    }
    QString problem;
    if (!ParseAlicatStatusFrame(r.Response, Role, theData, problem, aDeviceID)) {
        LastCommState = csGarbled;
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
    if (NoteTransport(r.Status))
        return true;
    Log(QStringLiteral("Apply setpoint failed: ") + r.Status);
    return false;
}
