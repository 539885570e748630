/*
 * Paints a borderless filled rectangle in one of two colours, chosen by a boolean. Setting the
 * value repaints only when it changes, while setting a colour always repaints.
 */
#include "ui/StatusLed.h"

#include <QPainter>

TStatusLed::TStatusLed(QWidget* parent) : QWidget(parent) {}

void TStatusLed::SetValue(bool value) {
    if (fValue == value)
        return;
    fValue = value;
    update();
}

void TStatusLed::SetTrueColor(const QColor& color) {
    fTrueColor = color;
    update();
}

void TStatusLed::SetFalseColor(const QColor& color) {
    fFalseColor = color;
    update();
}

void TStatusLed::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ShownColor());
}
