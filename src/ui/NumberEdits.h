#pragma once

#include <QLineEdit>

// Reads a number as an operator types it: blanks around it are ignored, "," and "." both
// mark the decimals whatever the system's locale, an exponent ("1e-3") is allowed. Anything
// else (letters, inner blanks, digit grouping, a second separator) is not a number.
bool ReadOperatorNumber(const QString& text, double& value);

// A numeric edit box. What the operator types stays exactly as typed; while it reads as a
// number within the limits it is the box's value (valueChanged tells), otherwise the box is
// shown invalid (colour and a tip naming the allowed range) and its value is the last valid
// entry the operator finished (or the program set). Commands ask EntryValid() first and
// refuse with InvalidEntryMessage().
class TRtDoubleEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TRtDoubleEdit(QWidget* parent = nullptr);

    // The box's caption as the operator sees it ("Setpoint, %"), for messages.
    void SetCaption(const QString& caption) { fCaption = caption; }
    QString Caption() const { return fCaption; }
    // Allowed values; with minimumExcluded the minimum itself is not allowed (a pressure
    // above 0). The current entry is judged again.
    void SetLimits(double minimum, double maximum, bool minimumExcluded = false);
    double Minimum() const { return fMinimum; }
    double Maximum() const { return fMaximum; }
    // How many significant digits a value set by the program shows (typed text is kept).
    void SetSignificantDigits(int digits);

    // The last valid value, at full precision.
    double Value() const { return fValue; }
    // Shows the value with the box's significant digits and keeps it at full precision.
    void SetValue(double v);
    // Empties a display box (nothing to show); its value and state stay.
    void ShowNoValue();

    bool EntryValid() const { return fValid; }
    // "from 0 to 100", "above 0 up to 1000", "any number".
    QString RangeText() const;
    // Why the entry is refused: "\"150\" is not a number from 0 to 100".
    QString EntryProblem() const;
    // The caption and the problem, for a command that refuses the entry.
    QString InvalidEntryMessage() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Only whole numbers are allowed ("2.5" is refused, "3.0" is 3). The current entry is
    // judged again.
    void SetWholeNumbers(bool whole);

signals:
    void valueChanged(double value);
    // The entry became valid or invalid.
    void EntryValidityChanged(bool valid);

private:
    // Within the limits, and whole when only whole numbers are allowed.
    bool Acceptable(double v) const;
    void TextEdited();
    void JudgeAgain();
    void Judge(bool valid, double v);
    void ShowValidity();
    int DigitsWidth() const;

    QString fCaption;
    double fMinimum;
    double fMaximum;
    bool fMinimumExcluded = false;
    bool fWholeNumbers = false;
    int fSignificantDigits = 10;
    double fValue = 0;
    double fCommitted = 0; // the value of the last finished entry (left, or set by the program)
    bool fValid = true;
    bool fSettingText = false;
};

// True when every box holds a valid entry; otherwise the first invalid one is named in a
// message to the operator, so the command using them can refuse.
bool EntriesValid(const QList<const TRtDoubleEdit*>& edits);

// Whole numbers within limits, for counts, with the same rules as any number box: what is
// typed is kept (a value out of range is refused, never clamped), an invalid entry is shown so
// and keeps the last valid count. The Up and Down keys step a valid count within the limits.
class TRtIntegerEdit : public TRtDoubleEdit {
    Q_OBJECT
public:
    explicit TRtIntegerEdit(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return int(Minimum()); }
    int maximum() const { return int(Maximum()); }
    // The last valid count.
    int value() const { return int(Value()); }
    void setValue(int value) { SetValue(value); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
