#include "model/coords.h"

#include <algorithm>

namespace {
int FloorDiv(int a, int b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Multiplied by 2^zoom, rounded down when zoom is negative.
int Scaled(int v, int zoom)
{
    return zoom >= 0 ? v * (1 << zoom) : FloorDiv(v, 1 << -zoom);
}

// Divided by 2^zoom, rounded down when zoom is positive.
int Unscaled(int v, int zoom)
{
    return zoom >= 0 ? FloorDiv(v, 1 << zoom) : v * (1 << -zoom);
}

QPoint Scaled(QPoint p, int zoom) { return {Scaled(p.x(), zoom), Scaled(p.y(), zoom)}; }
QPoint Unscaled(QPoint p, int zoom) { return {Unscaled(p.x(), zoom), Unscaled(p.y(), zoom)}; }

// A rectangle from two corners, the far one excluded, as QRect(QPoint, QPoint) would not.
QRect Between(QPoint topLeft, QPoint bottomRightOutside)
{
    return QRect(topLeft, QSize(bottomRightOutside.x() - topLeft.x(), bottomRightOutside.y() - topLeft.y()));
}

int Sign(int v) { return (v > 0) - (v < 0); }
} // namespace

QPoint ImageToBox(QPoint image, const TView &view)
{
    return Scaled(image, view.Zoom) + view.PictureOffset;
}

QRect ImageToBox(const QRect &image, const TView &view)
{
    return Between(ImageToBox(image.topLeft(), view), ImageToBox(image.topLeft() + QPoint(image.width(), image.height()), view));
}

QPoint BoxToImage(QPoint box, const TView &view)
{
    // The offset is never positive, so this adds its magnitude; written as the inverse of
    // ImageToBox, it holds as well for a view a zoom is about to scroll into range.
    return Unscaled(box - view.PictureOffset, view.Zoom);
}

QRect BoxToImage(const QRect &box, const TView &view)
{
    return Between(BoxToImage(box.topLeft(), view), BoxToImage(box.topLeft() + QPoint(box.width(), box.height()), view));
}

int BoxToImageDistance(int box, int zoom)
{
    if (zoom <= 0)
        return Unscaled(box, zoom);
    const int half = (1 << zoom) / 2;
    return box >= 0 ? (box + half) >> zoom : -((-box + half) >> zoom);
}

QSize PictureBoxSize(QSize picture, int zoom)
{
    // Rounded up when zoomed out, so that a picture never vanishes.
    const auto side = [zoom](int v) { return zoom >= 0 ? Scaled(v, zoom) : -FloorDiv(-v, 1 << -zoom); };
    return picture.isEmpty() ? QSize(0, 0) : QSize(side(picture.width()), side(picture.height()));
}

int MaxZoomFor(QSize picture)
{
    int zoom = MaxZoom;
    const auto fits = [&](int z) {
        return qint64(picture.width()) << z <= MaxImageCoordinate && qint64(picture.height()) << z <= MaxImageCoordinate;
    };
    while (zoom > 0 && !fits(zoom))
        --zoom;
    return zoom;
}

int FitZoom(QSize picture, QSize viewport, int maxZoom)
{
    if (picture.isEmpty())
        return 0;
    for (int zoom = maxZoom; zoom > MinZoom; --zoom) {
        const QSize shown = PictureBoxSize(picture, zoom);
        if (shown.width() <= viewport.width() && shown.height() <= viewport.height())
            return zoom;
    }
    return MinZoom;
}

TView ZoomedAbout(const TView &view, int zoom, QPoint anchor)
{
    // The point under the anchor in eighths of a picture pixel: exact at every zoom, since
    // 800 % shows an eighth of a picture pixel as one box pixel.
    constexpr int finest = MaxZoom;
    const QPoint fromPicture = anchor - view.PictureOffset;
    const QPoint eighths = Scaled(fromPicture, finest - view.Zoom);
    return {anchor - Scaled(eighths, zoom - finest), zoom};
}

QRect DraggedImageBounds(const QRect &image, const QRect &boxBefore, const QRect &boxAfter, int zoom)
{
    const auto moved = [zoom](int imageEdge, int before, int after) {
        return imageEdge + BoxToImageDistance(after - before, zoom);
    };
    const int left = moved(image.x(), boxBefore.x(), boxAfter.x());
    const int top = moved(image.y(), boxBefore.y(), boxAfter.y());
    const int right = moved(image.x() + image.width(), boxBefore.x() + boxBefore.width(), boxAfter.x() + boxAfter.width());
    const int bottom = moved(image.y() + image.height(), boxBefore.y() + boxBefore.height(), boxAfter.y() + boxAfter.height());
    return QRect(left, top, right - left, bottom - top);
}

QRect NudgedImageBounds(const QRect &image, const QRect &boxBefore, const QRect &boxAfter)
{
    return image.translated(Sign(boxAfter.x() - boxBefore.x()), Sign(boxAfter.y() - boxBefore.y()));
}

QVector<int> AreaCoords(TShapeType shape, const QRect &b)
{
    const int w = b.width(), h = b.height();
    if (IsCircle(shape)) // C++ division truncates toward zero, as the coordinates require
        return {b.x() + w / 2, b.y() + h / 2, std::min(w, h) / 2};
    return {b.x(), b.y(), b.x() + w, b.y() + h};
}

QByteArray CoordinatesText(TShapeType shape, const QRect &imageBounds)
{
    QByteArray text;
    for (int n : AreaCoords(shape, imageBounds)) {
        if (!text.isEmpty())
            text += ',';
        text += QByteArray::number(n);
    }
    return text;
}

std::optional<QRect> AreaBounds(TShapeType shape, const QVector<qint64> &n)
{
    if (n.size() != (IsCircle(shape) ? 3 : 4))
        return std::nullopt;
    // Each number within reach first, so that nothing below can overflow.
    const auto within = [](qint64 v) { return v >= -MaxImageCoordinate && v <= MaxImageCoordinate; };
    if (!std::all_of(n.begin(), n.end(), within))
        return std::nullopt;
    qint64 left, top, right, bottom;
    if (IsCircle(shape)) {
        if (n[2] < 0)
            return std::nullopt;
        left = n[0] - n[2], top = n[1] - n[2], right = n[0] + n[2], bottom = n[1] + n[2];
    } else {
        left = std::min(n[0], n[2]), top = std::min(n[1], n[3]);
        right = std::max(n[0], n[2]), bottom = std::max(n[1], n[3]);
    }
    if (!within(left) || !within(top) || !within(right) || !within(bottom)
        || right - left > MaxImageCoordinate || bottom - top > MaxImageCoordinate)
        return std::nullopt;
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}
