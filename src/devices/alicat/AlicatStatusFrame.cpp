/*
 * Checks and reads Alicat status frames. The reply is split at control characters and blanks, and
 * the fields are checked in order: the unit ID, then six numeric readings, then the gas name.
 * TAlicatData is written only after every check passes, so a rejected frame leaves the record
 * untouched. The full-scale read in the driver also uses ReadAlicatNumber on its own.
 */
#include "devices/alicat/AlicatStatusFrame.h"

#include "serial/ExchangeText.h"

#include <QRegularExpression>
#include <array>

namespace {
// Fields 0 to 7 are the unit ID, six readings and the gas, so status codes start here and eight
// fields is the shortest complete frame.
constexpr int kFirstCodeField = 8;
} // namespace

bool ReadAlicatNumber(const QString& text, double& value) {
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!number.match(text).hasMatch())
        return false;
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    if (!ok)
        return false;
    // value is written only after both checks pass, so a rejected field leaves the caller's number
    // as it was.
    value = parsed;
    return true;
}

bool IsPlausibleGasName(const QString& field) {
    // The lookahead demands at least one letter, and the first character must be a letter or
    // digit, for 1 to 12 characters in all: "N2" passes, while "+0000" (leading sign) and "12345"
    // (no letter) fail.
    static const QRegularExpression name(
        QStringLiteral("^(?=.*[A-Za-z])[A-Za-z0-9][A-Za-z0-9+\\-_.]{0,11}$"));
    return name.match(field).hasMatch();
}

bool ParseAlicatStatusFrame(const QString& reply, const QString& role, TAlicatData& data, QString& problem,
                            QChar unitID) {
    const QStringList fields = SplitAtControlAndBlanks(reply);
    if (fields.size() < kFirstCodeField) {
        problem = QStringLiteral("status frame cut short (%1 fields)").arg(fields.size());
        return false;
    }
    if (fields.at(0) != QString(unitID)) {
        problem = QStringLiteral("frame from another unit ID: ") + fields.at(0);
        return false;
    }
    std::array<double, 6> readings{};
    for (int i = 0; i < 6; ++i) {
        if (!ReadAlicatNumber(fields.at(i + 1), readings[size_t(i)])) {
            problem = QStringLiteral("status field %1 is not a number: %2").arg(i + 1).arg(fields.at(i + 1));
            return false;
        }
    }
    if (!IsPlausibleGasName(fields.at(7))) {
        problem = QStringLiteral("gas field is not a gas name: ") + fields.at(7);
        return false;
    }
    data.DataTime = MonotonicNow();
    data.Pressure = readings[0];
    data.Temp = readings[1];
    data.FlowRate_vol = readings[2];
    data.FlowRate_mass = readings[3];
    data.SetpointFromDevice = readings[4];
    data.Totalizer = readings[5];
    data.GasSN = fields.at(7);
    // A frame without codes means the controller reports none: earlier codes must not linger.
    data.ErrorFlags.Clear();
    // Codes must match exactly after trimming. Unknown fields are skipped, and a repeated code
    // only sets the same bit again.
    for (int f = kFirstCodeField; f < fields.size(); ++f) {
        const QString code = fields.at(f).trimmed();
        for (int e = 0; e < AlicatErrorCount; ++e) {
            if (code == AlicatErrorCode(TAlicatError(e)))
                data.ErrorFlags.Include(TAlicatError(e));
        }
    }
    // Raw keeps the whole untrimmed reply behind the role tag, e.g. "A:" followed by the frame.
    data.Raw = role + QLatin1Char(':') + reply;
    return true;
}
