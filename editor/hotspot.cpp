/*
 * Draws one hotspot as a child widget placed over its picture rectangle, and passes its presses
 * and moves on as signals. The picture rectangle is kept apart from the widget's geometry, so
 * FollowView can place the widget again at each zoom or scroll. Each style setter repaints only
 * when its value really changes.
 */
#include "editor/hotspot.h"

#include "model/coords.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

THotSpot::THotSpot(QWidget *parent) : QWidget(parent)
{
    // Hover read-outs need moves without a button held.
    setMouseTracking(true);
    // Nothing is filled in before paintEvent, so only the outline and the mark are drawn over what
    // lies beneath.
    setAttribute(Qt::WA_NoSystemBackground);
}

void THotSpot::SetImageBounds(const QRect &imageBounds, const TView &view)
{
    FImageBounds = imageBounds;
    FollowView(view);
}

void THotSpot::FollowView(const TView &view)
{
    setGeometry(ImageToBox(FImageBounds, view));
}

void THotSpot::SetShape(TShapeType shape)
{
    if (shape != FShape) {
        FShape = shape;
        update();
    }
}

void THotSpot::SetPenColor(TColor color)
{
    if (color != FPenColor) {
        FPenColor = color;
        update();
    }
}

void THotSpot::SetPenStyle(TPenStyle style)
{
    if (style != FPenStyle) {
        FPenStyle = style;
        update();
    }
}

void THotSpot::SetBrushStyle(TBrushStyle style)
{
    if (style != FBrushStyle) {
        FBrushStyle = style;
        update();
    }
}

void THotSpot::SetMarked(bool marked, bool repaint)
{
    if (marked != FMarked) {
        FMarked = marked;
        if (repaint)
            update();
    }
}

void THotSpot::paintEvent(QPaintEvent *)
{
    // A widget shrunk to nothing at a small zoom paints nothing.
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    if (FMarked) {
        // The mark is 6 by 6, two pixels in from the right and bottom: on a 40 by 30 widget it
        // starts at (32,22), and its outlined 7 by 7 pixels end at (38,28), inside the last pixel
        // (39,29).
        const QRect mark(width() - 8, height() - 8, 6, 6);
        painter.setPen(QColor(120, 60, 0));
        painter.setBrush(QColor(255, 165, 0));
        painter.drawRect(mark);
    }
    QPen pen(ColorToQColor(FPenColor));
    pen.setStyle(PenStyleToQt(FPenStyle));
    pen.setWidth(0); // one device pixel, as the outline must sit on exact pixels
    painter.setPen(pen);
    if (FBrushStyle == bsClear)
        painter.setBrush(Qt::NoBrush);
    else
        painter.setBrush(Qt::white);
    // A one-pixel outline covers width+1 by height+1 pixels, so draw one short of the bounds.
    if (IsCircle(FShape)) {
        // Worked example: a 50 by 30 widget gives side 30 and a square at (10,0); shrunk to 29 by
        // 29, its outline ends at column 39 and row 29, inside the widget.
        const int side = std::min(width(), height());
        const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawEllipse(square.adjusted(0, 0, -1, -1));
    } else {
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void THotSpot::mousePressEvent(QMouseEvent *event)
{
    emit OnMouseDown(this, event->button(), event->modifiers(), event->position().toPoint());
}

void THotSpot::mouseMoveEvent(QMouseEvent *event)
{
    emit OnMouseMove(this, event->modifiers(), event->position().toPoint());
}
