#pragma once

#include <QColor>
#include <QWidget>

// A square status lamp without border: one colour while on, another while off.
class TStatusLed : public QWidget {
    Q_OBJECT
public:
    explicit TStatusLed(QWidget* parent = nullptr);

    bool Value() const { return fValue; }
    void SetValue(bool value);
    QColor TrueColor() const { return fTrueColor; }
    void SetTrueColor(const QColor& color);
    QColor FalseColor() const { return fFalseColor; }
    void SetFalseColor(const QColor& color);
    // The colour shown right now.
    QColor ShownColor() const { return fValue ? fTrueColor : fFalseColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool fValue = false;
    QColor fTrueColor{0, 255, 0};
    QColor fFalseColor{192, 192, 192};
};
