// Where a hotspot lies. Hotspot bounds are kept in box space (the scroll box's client area);
// the picture's offset in that space is never positive, and the markup speaks image space.
#pragma once

#include "platform/graphics.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QVector>

// Any kind other than a rectangle is treated as a circle.
inline bool IsCircle(TShapeType shape) { return shape != stRectangle; }

// box = image + picture offset
QPoint ImageToBox(QPoint image, QPoint pictureOffset);
// image = box + |picture offset|
QPoint BoxToImage(QPoint box, QPoint pictureOffset);

// x1,y1,x2,y2 for a rectangle (right and bottom exclusive), cx,cy,r for a circle: the
// numbers written into the markup and shown in the coordinates field.
QVector<int> AreaCoords(TShapeType shape, const QRect &bounds, QPoint pictureOffset);
QByteArray CoordinatesText(TShapeType shape, const QRect &bounds, QPoint pictureOffset);
