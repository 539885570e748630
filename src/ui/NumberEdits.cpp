#include "ui/NumberEdits.h"

#include "base/NumberFormat.h"
#include "segments/TextUtils.h"

#include <limits>

static bool ReadNumber(const QString& text, double& value) {
    const QString trimmed = text.trimmed();
    return TryStrToFloatSystem(trimmed, value) || TryStrToFloatDot(trimmed, value);
}

TRtDoubleEdit::TRtDoubleEdit(QWidget* parent) : QDoubleSpinBox(parent) {
    // Values like 0.0589621 g/min must keep every digit the operator typed or was shown.
    setDecimals(15);
    setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QString TRtDoubleEdit::textFromValue(double value) const {
    return FloatToStr(value);
}

double TRtDoubleEdit::valueFromText(const QString& text) const {
    double v = 0;
    return ReadNumber(text, v) ? v : value();
}

QValidator::State TRtDoubleEdit::validate(QString& text, int&) const {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("-") || trimmed == QLatin1String("+"))
        return QValidator::Intermediate;
    double v = 0;
    if (!ReadNumber(trimmed, v)) {
        // A number being typed ("1e", "2.") is not yet readable but may become so.
        static const QString partial = QStringLiteral("0123456789.,eE+- ");
        for (QChar c : trimmed)
            if (!partial.contains(c))
                return QValidator::Invalid;
        return QValidator::Intermediate;
    }
    return (v >= minimum() && v <= maximum()) ? QValidator::Acceptable : QValidator::Intermediate;
}

TRtIntegerEdit::TRtIntegerEdit(QWidget* parent) : QSpinBox(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}
