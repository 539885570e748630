/*
 * Draws the program's icons in code rather than loading image files. MakeIcon paints one kind onto
 * a transparent 32 by 32 pixmap with antialiasing and wraps it in a QIcon. Each Draw function
 * paints one picture on a fresh painter, in coordinates laid out for that 32-pixel square.
 */
#include "ui/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Every Draw function uses fixed coordinates between 0 and 32. Changing this size alone would crop
// the pictures or leave them in a corner instead of scaling them.
constexpr int IconSize = 32; // drawn large, scaled down by the style

void DrawDiamond(QPainter& p, bool solid) {
    // The vertices sit 12 pixels from the centre (16,16), so the 3-pixel pen stays inside the
    // square.
    QPolygonF diamond{{16, 4}, {28, 16}, {16, 28}, {4, 16}};
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(solid ? QBrush(Qt::black) : Qt::NoBrush);
    p.drawPolygon(diamond);
}

void DrawCheckMark(QPainter& p) {
    p.setPen(QPen(QColor(0, 140, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{{5, 17}, {13, 25}, {27, 7}});
}

void DrawCancel(QPainter& p) {
    p.setPen(QPen(QColor(200, 0, 0), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(7, 7, 25, 25);
    p.drawLine(25, 7, 7, 25);
}

void DrawPlay(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 150, 0));
    p.drawPolygon(QPolygonF{{8, 5}, {27, 16}, {8, 27}});
}

void DrawStop(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 0, 0));
    p.drawRect(7, 7, 18, 18);
}

void DrawStep(QPainter& p) {
    p.setPen(QPen(QColor(0, 0, 139), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPolyline(QPolygonF{{3, 26}, {14, 26}, {14, 8}, {29, 8}});
}

void DrawRamp(QPainter& p) {
    p.setPen(QPen(QColor(0, 0, 139), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPolyline(QPolygonF{{3, 26}, {10, 26}, {22, 8}, {29, 8}});
}

void DrawConfigure(QPainter& p) {
    // A slider panel: three rails with knobs.
    p.setPen(QPen(Qt::darkGray, 2));
    // The rails lie at y = 8, 16 and 24. Each knob below is 6 pixels high and centred on one rail,
    // starting at y 5, 13 and 21.
    for (int i = 0; i < 3; ++i)
        p.drawLine(5, 8 + 8 * i, 27, 8 + 8 * i);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0, 120, 215));
    p.drawRect(18, 5, 5, 6);
    p.drawRect(8, 13, 5, 6);
    p.drawRect(14, 21, 5, 6);
}

void DrawSegments(QPainter& p) {
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(4, 4, 4, 28);
    p.drawLine(4, 28, 28, 28);
    p.setPen(QPen(QColor(139, 0, 0), 3));
    p.drawPolyline(QPolygonF{{4, 24}, {11, 12}, {18, 12}, {18, 20}, {27, 20}});
}

void DrawDirect(QPainter& p) {
    // A dial with its needle.
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree, so 0 to 180*16 draws the upper half of the circle
    // centred at (16,18). The line below closes the half circle along its diameter.
    p.drawArc(QRectF(4, 6, 24, 24), 0, 180 * 16);
    p.drawLine(4, 18, 28, 18);
    p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(16, 18, 24, 10);
}

void DrawTools(QPainter& p) {
    // A spanner.
    p.setPen(QPen(Qt::darkGray, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(8, 24, 20, 12);
    p.setPen(QPen(Qt::darkGray, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(22, 10), 6, 6);
}

void DrawMixtures(QPainter& p) {
    // A flask with liquid in it.
    QPainterPath flask;
    flask.moveTo(13, 4);
    flask.lineTo(13, 13);
    flask.lineTo(5, 27);
    flask.lineTo(27, 27);
    flask.lineTo(19, 13);
    flask.lineTo(19, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 120, 215));
    // The liquid is filled before the outline, so the outline is drawn over it. Its top corners
    // (9,20) and (23,20) lie on the flask sides, which run from (13,13) to (5,27) and from (19,13)
    // to (27,27).
    p.drawPolygon(QPolygonF{{9, 20}, {23, 20}, {27, 27}, {5, 27}});
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(flask);
    p.drawLine(11, 4, 21, 4);
}

void DrawDesigner(QPainter& p) {
    // Two programs and the moment the designer looks at.
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(4, 4, 4, 28);
    p.drawLine(4, 28, 28, 28);
    p.setPen(QPen(QColor(0, 0, 139), 2));
    p.drawPolyline(QPolygonF{{4, 22}, {12, 10}, {28, 10}});
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawPolyline(QPolygonF{{4, 26}, {14, 26}, {14, 18}, {28, 18}});
    // An alpha of 140 out of 255 leaves the time line translucent over the two program lines.
    p.setPen(QPen(QColor(255, 0, 0, 140), 4));
    p.drawLine(19, 4, 19, 28);
}

} // namespace

QIcon MakeIcon(TIconKind kind) {
    QPixmap pixmap(IconSize, IconSize);
    // A new QPixmap's contents are undefined, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A kind with no case here gives the blank transparent pixmap.
    switch (kind) {
    case ikDiamondSolid:
        DrawDiamond(p, true);
        break;
    case ikDiamondHollow:
        DrawDiamond(p, false);
        break;
    case ikCheckMark:
        DrawCheckMark(p);
        break;
    case ikCancel:
        DrawCancel(p);
        break;
    case ikPlay:
        DrawPlay(p);
        break;
    case ikStop:
        DrawStop(p);
        break;
    case ikStep:
        DrawStep(p);
        break;
    case ikRamp:
        DrawRamp(p);
        break;
    case ikConfigure:
        DrawConfigure(p);
        break;
    case ikSegments:
        DrawSegments(p);
        break;
    case ikDirect:
        DrawDirect(p);
        break;
    case ikTools:
        DrawTools(p);
        break;
    case ikMixtures:
        DrawMixtures(p);
        break;
    case ikDesigner:
        DrawDesigner(p);
        break;
    }
    // The painter is ended before the pixmap goes to QIcon, so all drawing on it is finished
    // first.
    p.end();
    return QIcon(pixmap);
}
