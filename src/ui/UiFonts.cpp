/*
 * Small widget helpers: a fixed-pitch font at the application's point size, and named,
 * right-aligned captions for form rows.
 */
#include "ui/UiFonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>

QFont FixedFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    const QFont normal = QApplication::font();
    // pointSizeF is -1 when the application font is sized in pixels; in that case the system fixed
    // font keeps its own size.
    if (normal.pointSizeF() > 0)
        font.setPointSizeF(normal.pointSizeF());
    return font;
}

QLabel* MakeRowLabel(const QString& name, const QString& caption, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}
