/*
 * Builds a tool button whose instant-popup menu lists fixed named colours plus an entry that runs
 * a replaceable dialog function. Every pick goes through SetColor, which drops invalid or
 * unchanged colours before redrawing the face and emitting Changed. The face shows a checkerboard
 * swatch and either the colour's name or its hex code with any alpha.
 */
#include "ui/ColorPicker.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>

static const struct {
    const char* Name;
    QRgb Rgb;
} NamedColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000},      {"Green", 0x008000},    {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080},      {"Teal", 0x008080},     {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},         {"Lime", 0x00FF00},     {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF},     {"Cyan", 0x00FFFF},     {"Orange", 0xFFA500},
    {"Brown", 0xA52A2A},  {"Dark orange", 0xFF8C00}, {"Sky blue", 0x87CEEB}, {"White", 0xFFFFFF},
};

QIcon ColorSwatch(const QColor& color, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    // The checker cell is a quarter of the side but at least 2 px; a 16 px swatch gets 4 px cells,
    // grey wherever (x + y) / cell is odd.
    const int cell = qMax(2, size / 4);
    for (int y = 0; y < size; y += cell)
        for (int x = 0; x < size; x += cell)
            if (((x + y) / cell) % 2)
                p.fillRect(x, y, cell, cell, QColor(200, 200, 200));
    // The colour is painted over the checks, so a translucent colour lets them show through and an
    // opaque one hides them.
    p.fillRect(pixmap.rect(), color);
    p.setPen(Qt::black);
    p.drawRect(0, 0, size - 1, size - 1);
    p.end();
    return QIcon(pixmap);
}

QColor RunTuneColorsDialog(QWidget* parent, const QColor& initial) {
    return QColorDialog::getColor(initial, parent, QStringLiteral("Tune Colors"),
                                  QColorDialog::ShowAlphaChannel);
}

TRtColorPickCombo::TRtColorPickCombo(QWidget* parent)
    : QToolButton(parent), fMenu(new QMenu(this)), fColor(Qt::cyan), fDialogRunner(RunTuneColorsDialog) {
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setMenu(fMenu);
    for (const auto& named : NamedColors) {
        const QColor c = QColor::fromRgb(named.Rgb);
        QAction* action = fMenu->addAction(ColorSwatch(c, 16), QString::fromLatin1(named.Name));
        // Each action keeps its own copy of the colour; picking the current colour again emits
        // nothing, since SetColor ignores equal colours.
        connect(action, &QAction::triggered, this, [this, c] { SetColor(c); });
    }
    fMenu->addSeparator();
    QAction* other = fMenu->addAction(QStringLiteral("&Other colors..."));
    other->setObjectName(QStringLiteral("ActionOtherColors"));
    connect(other, &QAction::triggered, this, &TRtColorPickCombo::ChooseOtherColor);
    UpdateFace();
}

void TRtColorPickCombo::SetColor(const QColor& color) {
    if (!color.isValid() || color == fColor)
        return;
    fColor = color;
    UpdateFace();
    emit Changed(fColor);
}

void TRtColorPickCombo::ChooseOtherColor() {
    const QColor chosen = fDialogRunner(this, fColor);
    if (chosen.isValid())
        SetColor(chosen);
}

void TRtColorPickCombo::UpdateFace() {
    const int side = qMax(12, fontMetrics().height());
    setIcon(ColorSwatch(fColor, side));
    setIconSize(QSize(side, side));
    QString text = fColor.name(QColor::HexRgb).toUpper();
    if (fColor.alpha() != 255)
        text += QStringLiteral("  alpha %1").arg(fColor.alpha());
    // A name replaces the code only on an exact match, alpha included, because fromRgb gives alpha
    // 255: opaque 0x87CEEB reads "Sky blue", while the same colour at alpha 128 reads "#87CEEB
    // alpha 128".
    for (const auto& named : NamedColors)
        if (fColor == QColor::fromRgb(named.Rgb))
            text = QString::fromLatin1(named.Name);
    setText(text);
}
