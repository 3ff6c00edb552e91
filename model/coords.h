// Where a hotspot lies. Two spaces, both in whole pixels:
// - image space: from the picture's top-left pixel. A hotspot keeps its bounds here, and the
//   markup, the coordinates field and the pointer read-out speak it;
// - box space: the scroll box's client area, where the picture and the hotspots are shown. The
//   picture's position there is never positive: scrolling moves it up and left.
// The picture is shown at a zoom that is a power of two, so that every conversion is exact
// integer arithmetic. Every conversion between the two spaces, and between bounds and area
// coordinates, is written here.
#pragma once

#include "model/shape.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <optional>

// Zoom levels: a picture pixel is shown as 2^zoom box pixels each way, from 12.5 % to 800 %.
inline constexpr int MinZoom = -3, MaxZoom = 3;

// How image space is shown in box space.
struct TView {
    QPoint PictureOffset; // the picture's top-left pixel in box space
    int Zoom = 0;         // 0 is 100 %
};

// box = image × 2^zoom + picture offset; zoomed out, the box pixel that shows the image pixel.
QPoint ImageToBox(QPoint image, const TView &view);
// From the scaled corners, so that areas side by side stay side by side at every zoom.
QRect ImageToBox(const QRect &image, const TView &view);
// image = (box − picture offset) ÷ 2^zoom, rounded down: the picture pixel under a box
// pixel; zoomed out, the top-left one of those it shows.
QPoint BoxToImage(QPoint box, const TView &view);
QRect BoxToImage(const QRect &box, const TView &view);
// A distance dragged in box space as whole picture pixels, rounded to the nearest.
int BoxToImageDistance(int box, int zoom);

// The furthest from the picture's corner an area may reach, and the largest it may be: the
// largest widget there can be. Beyond it an area could not be shown, nor its numbers added.
inline constexpr int MaxImageCoordinate = (1 << 24) - 1;

// The picture's size in box space: every box pixel that shows some of it.
QSize PictureBoxSize(QSize picture, int zoom);
// The largest zoom at which the picture is no larger than the largest widget; never below
// 100 %, where a picture is always shown.
int MaxZoomFor(QSize picture);
// The largest zoom, up to `maxZoom`, at which the whole picture fits `viewport`; MinZoom when
// none does, 100 % for no picture.
int FitZoom(QSize picture, QSize viewport, int maxZoom);
// The view at `zoom` that keeps the picture point under `anchor` (box space) under it.
TView ZoomedAbout(const TView &view, int zoom, QPoint anchor);

// Where the selection handle's report of a move puts an area: `boxBefore` and `boxAfter` are
// the area's box bounds before and after. A drag moves each edge by the distance it was
// dragged, in whole picture pixels; a key moves the area one picture pixel in the direction
// the handle stepped, whatever the zoom.
QRect DraggedImageBounds(const QRect &image, const QRect &boxBefore, const QRect &boxAfter, int zoom);
QRect NudgedImageBounds(const QRect &image, const QRect &boxBefore, const QRect &boxAfter);

// x1,y1,x2,y2 for a rectangle (right and bottom exclusive), cx,cy,r for a circle: the
// numbers written into the markup and shown in the coordinates field.
QVector<int> AreaCoords(TShapeType shape, const QRect &imageBounds);
QByteArray CoordinatesText(TShapeType shape, const QRect &imageBounds);

// The image bounds those numbers describe: four for a rectangle, corners in either order as
// browsers take them; three for a circle, the radius not negative. Nothing for any other
// count, or for an area beyond MaxImageCoordinate.
std::optional<QRect> AreaBounds(TShapeType shape, const QVector<qint64> &coords);
