/*
 * Numeric line edits that keep what the operator typed and judge it on each change. Every text
 * change runs through TextEdited into Judge, which sets fValid, recolours the box and emits
 * valueChanged only when the value moves. editingFinished copies a valid value into fCommitted,
 * the value an invalid entry falls back to. Program-set values go through SetValue, which shows
 * rounded text while fSettingText keeps TextEdited from judging it. Changing the limits or the
 * whole-number rule judges the current text again.
 */
#include "ui/NumberEdits.h"

#include "base/NumberFormat.h"
#include "base/OperatorMessage.h"
#include "segments/TextUtils.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <charconv>
#include <cmath>
#include <limits>

// " 1,5" and "1.5" both read as 1.5; only commas are changed, and the rest is up to
// TryStrToFloatDot.
bool ReadOperatorNumber(const QString& text, double& value) {
    QString unified = text.trimmed();
    unified.replace(QLatin1Char(','), QLatin1Char('.'));
    return TryStrToFloatDot(unified, value);
}

// The value rounded to `digits` significant digits, so that a computed value shows no binary
// noise ("45.807479456..." becomes "45.8075" with six digits).
static double RoundToSignificant(double value, int digits) {
    if (!std::isfinite(value) || value == 0)
        return value;
    char buf[64];
    // Scientific form with digits-1 decimals keeps digits significant digits. For example,
    // 0.000123456 with 3 gives "1.23e-04", which is read back as 0.000123.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
    double rounded = value;
    std::from_chars(buf, res.ptr, rounded);
    return rounded;
}

TRtDoubleEdit::TRtDoubleEdit(QWidget* parent)
    : QLineEdit(parent), fMinimum(-std::numeric_limits<double>::max()),
      fMaximum(std::numeric_limits<double>::max()) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(QStringLiteral("0"));
    connect(this, &QLineEdit::textChanged, this, &TRtDoubleEdit::TextEdited);
    // editingFinished commits only a valid value; an invalid entry leaves fCommitted at the last
    // finished one.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (fValid)
            fCommitted = fValue;
    });
}

void TRtDoubleEdit::SetLimits(double minimum, double maximum, bool minimumExcluded) {
    fMinimum = minimum;
    fMaximum = maximum;
    fMinimumExcluded = minimumExcluded;
    JudgeAgain();
}

void TRtDoubleEdit::SetWholeNumbers(bool whole) {
    fWholeNumbers = whole;
    JudgeAgain();
}

void TRtDoubleEdit::JudgeAgain() {
    double v = 0;
    const bool valid = ReadOperatorNumber(text(), v) && Acceptable(v);
    // A valid entry shows the value (a value set by the program rounded): keep it exact.
    Judge(valid, fValid && Acceptable(fValue) ? fValue : v);
    if (valid)
        fCommitted = fValue;
}

void TRtDoubleEdit::SetSignificantDigits(int digits) {
    // Clamped to 1..15. updateGeometry is called because both size hints depend on this count.
    fSignificantDigits = qBound(1, digits, 15);
    updateGeometry();
}

void TRtDoubleEdit::SetValue(double v) {
    // Whole digits are never rounded away: 123456.7 shows as 123457, not 123460.
    const int wholeDigits =
        std::isfinite(v) && std::fabs(v) >= 1 ? int(std::floor(std::log10(std::fabs(v)))) + 1 : 0;
    const QString shown = FloatToStr(RoundToSignificant(v, qBound(fSignificantDigits, wholeDigits, 15)));
    // fSettingText stops TextEdited from judging the rounded text; Judge below gets the exact v
    // instead.
    fSettingText = true;
    setText(shown);
    fSettingText = false;
    // A value outside the limits, or not finite, is still shown, but it is marked invalid and not
    // committed.
    const bool valid = std::isfinite(v) && Acceptable(v);
    if (valid)
        fCommitted = v;
    Judge(valid, v);
}

void TRtDoubleEdit::ShowNoValue() {
    // Clearing with fSettingText set skips judging, so fValid and fValue stay as they were.
    fSettingText = true;
    clear();
    fSettingText = false;
}

bool TRtDoubleEdit::Acceptable(double v) const {
    if (fWholeNumbers && v != std::floor(v))
        return false;
    // With minimumExcluded and limits 0..1000, 0 is refused and 0.001 is accepted.
    return (fMinimumExcluded ? v > fMinimum : v >= fMinimum) && v <= fMaximum;
}

void TRtDoubleEdit::TextEdited() {
    if (fSettingText)
        return;
    double v = 0;
    const bool valid = ReadOperatorNumber(text(), v) && Acceptable(v);
    Judge(valid, v);
}

void TRtDoubleEdit::Judge(bool valid, double v) {
    const bool wasValid = fValid;
    fValid = valid;
    ShowValidity();
    // While typing, each valid text is the value ("1" and "15" on the way to "150"); an
    // invalid one falls back to the value of the last finished entry.
    const double value = valid ? v : fCommitted;
    // valueChanged is emitted only on a real change, so a second invalid text in a row, which
    // again falls back to fCommitted, emits nothing.
    if (value != fValue) {
        fValue = value;
        emit valueChanged(value);
    }
    if (wasValid != valid)
        emit EntryValidityChanged(valid);
}

void TRtDoubleEdit::ShowValidity() {
    // An empty palette inherits the window's colours.
    QPalette colours;
    // The palette is rebuilt on every call, so a box that becomes valid loses the red colours.
    if (!fValid) {
        colours.setColor(QPalette::Base, QColor(255, 215, 215));
        colours.setColor(QPalette::Text, QColor(160, 0, 0));
    }
    setPalette(colours);
    const bool limited =
        fMinimum > -std::numeric_limits<double>::max() || fMaximum < std::numeric_limits<double>::max();
    if (!fValid)
        setToolTip(EntryProblem());
    else
        setToolTip(limited ? QStringLiteral("Allowed: ") + RangeText() : QString());
}

QString TRtDoubleEdit::RangeText() const {
    const bool low = fMinimum > -std::numeric_limits<double>::max();
    const bool high = fMaximum < std::numeric_limits<double>::max();
    if (low && high)
        return (fMinimumExcluded ? QStringLiteral("above %1 up to %2") : QStringLiteral("from %1 to %2"))
            .arg(FloatToStr(fMinimum), FloatToStr(fMaximum));
    if (low)
        return (fMinimumExcluded ? QStringLiteral("above %1") : QStringLiteral("from %1 up"))
            .arg(FloatToStr(fMinimum));
    if (high)
        return QStringLiteral("up to %1").arg(FloatToStr(fMaximum));
    return QStringLiteral("any number");
}

QString TRtDoubleEdit::EntryProblem() const {
    const QString kind = fWholeNumbers ? QStringLiteral("whole number") : QStringLiteral("number");
    return QStringLiteral("\"%1\" is not a %2 %3").arg(text(), kind, RangeText());
}

QString TRtDoubleEdit::InvalidEntryMessage() const {
    return fCaption + QStringLiteral(": ") + EntryProblem();
}

int TRtDoubleEdit::DigitsWidth() const {
    // Sign, point, the digits and an exponent ("-1.23456E-10").
    const int chars = fSignificantDigits + 6;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize text(fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))),
                     fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, text + QSize(8, 4), this).width();
}

QSize TRtDoubleEdit::sizeHint() const {
    return QSize(DigitsWidth(), QLineEdit::sizeHint().height());
}

QSize TRtDoubleEdit::minimumSizeHint() const {
    return QSize(DigitsWidth(), QLineEdit::minimumSizeHint().height());
}

bool EntriesValid(const QList<const TRtDoubleEdit*>& edits) {
    for (const TRtDoubleEdit* edit : edits)
        if (!edit->EntryValid()) {
            ShowMessage(edit->InvalidEntryMessage());
            return false;
        }
    return true;
}

TRtIntegerEdit::TRtIntegerEdit(QWidget* parent) : TRtDoubleEdit(parent) {
    SetWholeNumbers(true);
}

void TRtIntegerEdit::setRange(int minimum, int maximum) {
    SetLimits(minimum, maximum);
    // Wide enough for the longest count, sign included.
    SetSignificantDigits(int(qMax(QString::number(minimum).size(), QString::number(maximum).size())));
}

void TRtIntegerEdit::keyPressEvent(QKeyEvent* event) {
    // Up steps by +1 and Down by -1; every other key gets the normal line-edit handling.
    const int step = event->key() == Qt::Key_Up ? 1 : event->key() == Qt::Key_Down ? -1 : 0;
    if (step == 0) {
        TRtDoubleEdit::keyPressEvent(event);
        return;
    }
    // An invalid entry stays for the operator to correct; a step never leaves the limits.
    if (EntryValid())
        SetValue(qBound(Minimum(), Value() + step, Maximum()));
    event->accept();
}
