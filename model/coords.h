// Where a hotspot lies. Two spaces, both in whole pixels:
// - image space: from the picture's top-left pixel. A hotspot keeps its bounds here, and the
//   markup, the coordinates field and the pointer read-out speak it;
// - box space: the scroll box's client area, where the picture and the hotspots are shown. The
//   picture's position there is never positive: scrolling moves it up and left.
// Every conversion between the two, and between bounds and area coordinates, is written here.
#pragma once

#include "model/shape.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <optional>

// How image space is shown in box space.
struct TView {
    QPoint PictureOffset; // the picture's top-left pixel in box space
};

// box = image + picture offset
QPoint ImageToBox(QPoint image, const TView &view);
QRect ImageToBox(const QRect &image, const TView &view);
// image = box + |picture offset|
QPoint BoxToImage(QPoint box, const TView &view);
QRect BoxToImage(const QRect &box, const TView &view);

// The furthest from the picture's corner an area may reach, and the largest it may be: the
// largest widget there can be. Beyond it an area could not be shown, nor its numbers added.
inline constexpr int MaxImageCoordinate = (1 << 24) - 1;

// x1,y1,x2,y2 for a rectangle (right and bottom exclusive), cx,cy,r for a circle: the
// numbers written into the markup and shown in the coordinates field.
QVector<int> AreaCoords(TShapeType shape, const QRect &imageBounds);
QByteArray CoordinatesText(TShapeType shape, const QRect &imageBounds);

// The image bounds those numbers describe: four for a rectangle, corners in either order as
// browsers take them; three for a circle, the radius not negative. Nothing for any other
// count, or for an area beyond MaxImageCoordinate.
std::optional<QRect> AreaBounds(TShapeType shape, const QVector<qint64> &coords);
