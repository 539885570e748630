#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

// A numeric edit box: a value within limits, shown in the general number format, with a
// value-changed notification (valueChanged). Typing accepts the system decimal separator
// and a point.
class TRtDoubleEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TRtDoubleEdit(QWidget* parent = nullptr);
    void SetLimits(double minimum, double maximum) { setRange(minimum, maximum); }
    double Value() const { return value(); }
    void SetValue(double v) { setValue(v); }

protected:
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;
};

// Whole numbers within limits, for loop counts.
class TRtIntegerEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TRtIntegerEdit(QWidget* parent = nullptr);
};
