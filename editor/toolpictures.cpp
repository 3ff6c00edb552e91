/*
 * Draws the tool bar pictures with QPainter onto transparent 32 by 32 pixmaps. Each index picks a
 * drawing and an accent colour. A resting form gets grey ink and a less saturated accent, and the
 * highlighted form gets black ink and the full accent. Both forms go into one icon per index, and
 * the whole set is built once per process and kept.
 */
#include "editor/toolpictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// A magnifying glass, its lens left free for a sign.
void DrawLens(QPainter &p, const QColor &ink, const QColor &accent)
{
    // The handle goes down first so that the lens, filled afterwards, covers its rounded inner
    // end: the cap reaches to about 18.6 on the diagonal, inside the lens edge at about 19.4.
    p.setPen(QPen(accent, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 20), QPointF(27, 27));
    // The lens is centred on (13, 13) with radius 9, spanning 4 to 22, which the zoom signs drawn
    // later centre on.
    p.setPen(QPen(ink, 1.5));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QPointF(13, 13), 9, 9);
}

void DrawPicture(QPainter &p, int index, const QColor &ink, const QColor &accent)
{
    // Strokes are 1.5 pixels wide at fractional coordinates, so every drawing needs antialiasing
    // to look even.
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case tpSave: // a disk
        p.setPen(QPen(ink, 1.5));
        p.setBrush(accent);
        // The disk body comes first, then a white shutter at the top and a white label at the
        // bottom.
        p.drawRoundedRect(QRectF(5, 5, 22, 22), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 5, 14, 8));
        p.drawRect(QRectF(10, 18, 12, 9));
        break;
    case tpOK: // a tick
        p.setPen(QPen(accent, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(6, 17), QPointF(13, 24), QPointF(26, 8)}));
        break;
    case tpOpen: { // an open folder
        p.setPen(QPen(ink, 1.5));
        p.setBrush(accent.lighter(130));
        p.drawPolygon(QPolygonF({QPointF(4, 9), QPointF(12, 9), QPointF(14, 11), QPointF(26, 11),
                                 QPointF(26, 25), QPointF(4, 25)}));
        p.setBrush(accent);
        // The front flap is drawn after the back, so it overlaps the back's lower half and the
        // slant reads as an opened lid.
        p.drawPolygon(QPolygonF({QPointF(4, 25), QPointF(9, 15), QPointF(29, 15), QPointF(26, 25)}));
        break;
    }
    case tpOpenImage: // a framed landscape
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(200, 230, 255));
        p.drawRect(QRectF(4, 6, 24, 20));
        p.setBrush(accent);
        p.drawPolygon(QPolygonF({QPointF(5, 25), QPointF(13, 14), QPointF(19, 21), QPointF(22, 18),
                                 QPointF(27, 25)}));
        // The sun is drawn last, over the sky in the frame's upper right.
        p.setBrush(QColor(250, 200, 40));
        p.drawEllipse(QPointF(22, 11), 2.5, 2.5);
        break;
    case tpCancel: // a cross
        p.setPen(QPen(accent, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
        break;
    case tpHelp: { // a question mark in a circle
        p.setPen(QPen(ink, 1.5));
        p.setBrush(accent);
        p.drawEllipse(QRectF(4, 4, 24, 24));
        // The painter's font is resized to 18 pixels and set in bold, then written in white over
        // the accent circle.
        QFont font = p.font();
        font.setPixelSize(18);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case tpDeleteHotSpot: // a dashed area struck out
        p.setPen(QPen(ink, 1.5, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4, 6, 20, 16));
        // The cross sits over the rectangle's lower right corner.
        p.setPen(QPen(accent, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 16), QPointF(27, 27));
        p.drawLine(QPointF(27, 16), QPointF(16, 27));
        break;
    case tpZoomIn: // a magnifying glass with a plus
    case tpZoomOut: // and with a minus
        DrawLens(p, ink, accent);
        p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
        // The bar runs 4.5 pixels either side of the lens centre; zoom in adds the same bar
        // upright to make a plus.
        p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
        if (index == tpZoomIn)
            p.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
        break;
    case tpZoomActual: { // a magnifying glass showing 1:1
        DrawLens(p, ink, accent);
        QFont font = p.font();
        font.setPixelSize(9);
        font.setBold(true);
        p.setFont(font);
        p.setPen(ink);
        // This 18 by 18 square at (4, 4) has its centre at (13, 13), the lens centre, so the text
        // sits in the lens.
        p.drawText(QRectF(4, 4, 18, 18), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    case tpZoomFit: // a picture framed by the corners of the window
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(200, 230, 255));
        p.drawRect(QRectF(9, 10, 14, 12));
        p.setBrush(accent);
        p.drawPolygon(QPolygonF({QPointF(9, 22), QPointF(14, 15), QPointF(18, 19), QPointF(23, 14), QPointF(23, 22)}));
        p.setPen(QPen(accent, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        for (const QPointF corner : {QPointF(4, 4), QPointF(28, 4), QPointF(28, 28), QPointF(4, 28)}) {
            // The offsets point inward. Corner (4, 4) gives the polyline (4, 9), (4, 4), (9, 4),
            // and corner (28, 28) gives (28, 23), (28, 28), (23, 28).
            const qreal dx = corner.x() < 16 ? 5 : -5, dy = corner.y() < 16 ? 5 : -5;
            p.drawPolyline(QPolygonF({corner + QPointF(0, dy), corner, corner + QPointF(dx, 0)}));
        }
        break;
    case tpUndo: // an arrow curving back to the left
    case tpRedo: { // and forward to the right
        // Save and restore bracket the mirroring, so the transform ends with this drawing.
        p.save();
        if (index == tpRedo) { // the same arrow, mirrored
            // Translating by 32 and scaling x by -1 maps x to 32 - x; the head's tip at (4, 13)
            // lands at (28, 13).
            p.translate(32, 0);
            p.scale(-1, 1);
        }
        // The curve starts inside the arrowhead's base, so the head, drawn over it, hides where
        // the curve begins.
        QPainterPath curve(QPointF(11, 13));
        curve.cubicTo(QPointF(20, 8), QPointF(29, 13), QPointF(27, 22));
        curve.cubicTo(QPointF(26, 25), QPointF(24, 27), QPointF(21, 28));
        p.setPen(QPen(accent, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(accent);
        p.drawPolygon(QPolygonF({QPointF(4, 13), QPointF(13, 6), QPointF(13, 20)}));
        p.restore();
        break;
    }
    case tpAreaUp: // the rows of a list, an arrow taking one a place up
    case tpAreaDown: // or down
    case tpAreaFront: // or to the top, under a bar
    case tpAreaBack: { // or to the bottom
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(200, 230, 255));
        // There are three rows, 5 high, at y 6, 14 and 22.
        for (const qreal y : {6.0, 14.0, 22.0})
            p.drawRect(QRectF(3, y, 14, 5));
        const bool up = index == tpAreaUp || index == tpAreaFront;
        const bool far = index == tpAreaFront || index == tpAreaBack;
        p.save();
        if (!up) { // the same arrow, upside down
            // This maps y to 32 - y, so a tip at 4 lands at 28 and the bar at 3 lands at 29.
            p.translate(0, 32);
            p.scale(1, -1);
        }
        p.setPen(QPen(accent, 3.5, Qt::SolidLine, Qt::RoundCap));
        // For the far arrows the head moves down 3 pixels to leave room for the bar, so the shaft
        // starts lower with it.
        p.drawLine(QPointF(24, far ? 11 : 9), QPointF(24, 27));
        p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(accent);
        // The head spans the tip to 8 below it: 4 to 12 for a single place, 7 to 15 under the bar.
        const qreal tip = far ? 7 : 4;
        p.drawPolygon(QPolygonF({QPointF(24, tip), QPointF(30, tip + 8), QPointF(18, tip + 8)}));
        if (far) {
            p.setPen(QPen(accent, 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(18, 3), QPointF(30, 3));
        }
        p.restore();
        break;
    }
    case tpReadingOrder: { // four areas in two lines, a path through them as a reader goes
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(200, 230, 255));
        for (const QPointF corner : {QPointF(3, 4), QPointF(19, 4), QPointF(3, 19), QPointF(19, 19)})
            p.drawRect(QRectF(corner, QSizeF(10, 9)));
        p.setPen(QPen(accent, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The path runs from the middle of the top left box to the top right one, back diagonally
        // to the bottom left one and on towards the bottom right one, where the head's tip at x 29
        // ends it.
        p.drawPolyline(QPolygonF({QPointF(8, 8.5), QPointF(24, 8.5), QPointF(8, 23.5), QPointF(22, 23.5)}));
        p.setBrush(accent);
        p.setPen(QPen(accent, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(QPolygonF({QPointF(29, 23.5), QPointF(22, 19.5), QPointF(22, 27.5)}));
        break;
    }
    // An index outside the enum draws nothing and leaves a transparent picture.
    default:
        break;
    }
}

// The zoom pictures share one accent, as do undo and redo, and the area ordering pictures; any
// other index gets black.
QColor AccentOf(int index)
{
    switch (index) {
    case tpSave: return QColor(60, 90, 170);
    case tpOK: return QColor(30, 150, 50);
    case tpOpen: return QColor(220, 170, 50);
    case tpOpenImage: return QColor(60, 150, 70);
    case tpCancel: return QColor(200, 40, 40);
    case tpHelp: return QColor(40, 110, 200);
    case tpDeleteHotSpot: return QColor(200, 40, 40);
    case tpZoomIn:
    case tpZoomOut:
    case tpZoomActual:
    case tpZoomFit: return QColor(40, 120, 150);
    case tpUndo:
    case tpRedo: return QColor(130, 80, 170);
    case tpAreaUp:
    case tpAreaDown:
    case tpAreaFront:
    case tpAreaBack:
    case tpReadingOrder: return QColor(200, 120, 30);
    default: return Qt::black;
    }
}
} // namespace

QPixmap ToolPicture(int index, bool highlighted)
{
    // A new QPixmap's contents are undefined, so it is cleared to transparent before painting.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QColor accent = AccentOf(index);
    // Hue and value are kept and saturation is cut by integer arithmetic: 255 becomes 170, and 100
    // becomes 66.
    if (!highlighted) // resting buttons are quieter than the one under the pointer
        accent = QColor::fromHsv(accent.hue(), accent.saturation() * 2 / 3, accent.value());
    DrawPicture(painter, index, highlighted ? Qt::black : QColor(60, 60, 60), accent);
    return pixmap;
}

const TImageList &ToolPictures()
{
    // Drawn once per process: Qt keeps some bookkeeping for every distinct icon it has shown,
    // so icons made afresh for each dialog would add up over many runs.
    static const TImageList icons = [] {
        // One entry is made per enum value before tpCount, so an icon's place is its TToolPicture
        // index.
        TImageList all(tpCount);
        for (int i = 0; i < tpCount; ++i) {
            // The resting form goes under Normal mode and the highlighted form under Active, the
            // mode a flat button shows under the pointer.
            all[i].addPixmap(ToolPicture(i, false), QIcon::Normal);
            all[i].addPixmap(ToolPicture(i, true), QIcon::Active);
        }
        return all;
    }();
    return icons;
}
