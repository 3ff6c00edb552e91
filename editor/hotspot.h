// One clickable area of the map: a windowless shape over the picture with a link, a frame
// target and a title. It paints its rectangle, or the largest circle centred in its bounds,
// and takes presses anywhere in its bounding rectangle.
#pragma once

#include "model/shape.h"
#include "platform/graphics.h"

#include <QByteArray>
#include <QWidget>

struct TView;

class THotSpot : public QWidget {
    Q_OBJECT
public:
    explicit THotSpot(QWidget *parent = nullptr);

    QByteArray URL, Target, Title, Alt;
    int Source = -1; // the page's area element it was read from, as TAreaValues::Source

    // Where the area lies on the picture: the one truth, from which the widget is placed.
    QRect ImageBounds() const { return FImageBounds; }
    void SetImageBounds(const QRect &imageBounds, const TView &view);
    // Places the widget over its picture pixels as the view now shows them.
    void FollowView(const TView &view);

    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType shape);
    TColor PenColor() const { return FPenColor; }
    void SetPenColor(TColor color);
    TPenStyle PenStyle() const { return FPenStyle; }
    void SetPenStyle(TPenStyle style);
    TBrushStyle BrushStyle() const { return FBrushStyle; }
    void SetBrushStyle(TBrushStyle style);
    // A small mark in the bottom right corner, beside the outline rather than on it: something
    // about this area deserves a look.
    // Without `repaint`, the caller repaints: many hotspots repainted one by one each cost a walk
    // over all their siblings.
    bool Marked() const { return FMarked; }
    void SetMarked(bool marked, bool repaint = true);

signals:
    // Sender is the hotspot; the point is in the hotspot's own coordinates.
    void OnMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint Pos);
    void OnMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, QPoint Pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QRect FImageBounds;
    TShapeType FShape = stRectangle;
    TColor FPenColor = clBlack;
    TPenStyle FPenStyle = psSolid;
    TBrushStyle FBrushStyle = bsSolid;
    bool FMarked = false;
};
