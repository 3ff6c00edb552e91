// Where a hotspot lies. Two spaces, both in whole pixels:
// - image space: from the picture's top-left pixel. A hotspot keeps its bounds here, and the
//   markup, the coordinates field and the pointer read-out speak it;
// - box space: the scroll box's client area, where the picture and the hotspots are shown. The
//   picture's position there is never positive: scrolling moves it up and left.
// The picture is shown at a scale that is a ratio of whole numbers, so that every conversion
// is exact integer arithmetic. Every conversion between the two spaces, and between bounds and
// area coordinates, is written here.
#pragma once

#include "model/shape.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>
#include <optional>

// Num/Den box pixels for each picture pixel, in lowest terms, from 12.5 % to 800 %.
struct TScale {
    int Num = 1, Den = 1;

    // 2^exponent: 0 is 100 %.
    static TScale Power(int exponent);
    // Reduced to lowest terms.
    static TScale Of(qint64 num, qint64 den);
    bool operator==(const TScale &) const = default;
    bool operator<(const TScale &other) const { return qint64(Num) * other.Den < qint64(other.Num) * Den; }
    bool operator>(const TScale &other) const { return other < *this; }
    bool operator<=(const TScale &other) const { return !(other < *this); }
    bool operator>=(const TScale &other) const { return !(*this < other); }
    bool ZoomedIn() const { return Num > Den; }
    bool ZoomedOut() const { return Num < Den; }
    // "12.5 %", "33.3 %", "100 %": one decimal at most.
    QString Text() const;
};

inline constexpr TScale MinScale{1, 8}, MaxScale{8, 1};
// Fit goes further down for a picture too large for the view at 12.5 %.
inline constexpr TScale MinFitScale{1, 64};

// How image space is shown in box space.
struct TView {
    QPoint PictureOffset; // the picture's top-left pixel in box space
    TScale Scale;
};

// Picture pixel i covers box pixels [floor(i × Num / Den), floor((i + 1) × Num / Den)) from the
// picture's offset: zoomed in, a run of one or more whole box pixels; zoomed out, none or one,
// so a box pixel shows one picture pixel or several. Rectangles go by their scaled corners, so
// that areas side by side stay side by side at every scale.
QPoint ImageToBox(QPoint image, const TView &view);
QRect ImageToBox(const QRect &image, const TView &view);
// The picture pixel under a box pixel: zoomed in or at 100 %, the one that covers it; zoomed
// out, the first of those it shows (the smallest i whose box pixel it is). So that a box pixel
// maps to a picture pixel shown there, and that pixel back to the same box pixel.
QPoint BoxToImage(QPoint box, const TView &view);
QRect BoxToImage(const QRect &box, const TView &view);
// A distance dragged in box space as whole picture pixels, rounded to the nearest (halves
// away from zero).
int BoxToImageDistance(int box, TScale scale);
// How many picture rows from the top have a pixel in box rows [0, boxRows).
int ImageRowsShownIn(int boxRows, TScale scale);

// The furthest from the picture's corner an area may reach, and the largest it may be: the
// largest widget there can be. Beyond it an area could not be shown, nor its numbers added.
inline constexpr int MaxImageCoordinate = (1 << 24) - 1;

// The picture's size in box space: every box pixel that shows some of it.
QSize PictureBoxSize(QSize picture, TScale scale);
// The zoom commands' levels: 12.5, 16.7, 25, 33.3, 50, 66.7, 100, 150, 200, 300, 400, 600 and
// 800 %; each power of two two steps from the next.
const QVector<TScale> &ZoomSteps();
// `steps` levels up (positive) or down from `scale`, which may lie between levels or below
// them; kept within MinScale (or `scale`, if lower) and `max`.
TScale SteppedScale(TScale scale, int steps, TScale max);
// The largest level at which the picture is no larger than the largest widget; never below
// 100 %, where a picture is always shown.
TScale MaxScaleFor(QSize picture);
// The largest scale, any ratio up to `max`, at which the whole picture fits `viewport`: one
// side fills it; MinFitScale when even that is too large, 100 % for no picture.
TScale FitScale(QSize picture, QSize viewport, TScale max);
// The view at `scale` that keeps the picture point under `anchor` (box space) under it.
TView ZoomedAbout(const TView &view, TScale scale, QPoint anchor);

// Where the selection handle's report of a move puts an area: `boxBefore` and `boxAfter` are
// the area's box bounds before and after. A drag moves each edge by the distance it was
// dragged, in whole picture pixels; a key moves the area one picture pixel in the direction
// the handle stepped, whatever the zoom.
QRect DraggedImageBounds(const QRect &image, const QRect &boxBefore, const QRect &boxAfter, TScale scale);
QRect NudgedImageBounds(const QRect &image, const QRect &boxBefore, const QRect &boxAfter);

// Where a key puts an area: `direction` (one of the four unit steps) moves it by `step` picture
// pixels; with `grow`, it moves the right or bottom edge instead, never below a size of zero,
// and a circle's bounds become square, as a circle's are drawn.
QRect KeyedImageBounds(TShapeType shape, const QRect &image, QPoint direction, int step, bool grow);

// x1,y1,x2,y2 for a rectangle (right and bottom exclusive), cx,cy,r for a circle: the
// numbers written into the markup and shown in the coordinates field.
QVector<int> AreaCoords(TShapeType shape, const QRect &imageBounds);
QByteArray CoordinatesText(TShapeType shape, const QRect &imageBounds);

// The image bounds those numbers describe: four for a rectangle, corners in either order as
// browsers take them; three for a circle, the radius not negative. Nothing for any other
// count, or for an area beyond MaxImageCoordinate.
std::optional<QRect> AreaBounds(TShapeType shape, const QVector<qint64> &coords);
