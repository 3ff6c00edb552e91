#include "model/coords.h"

#include <algorithm>
#include <cstdlib>

QPoint ImageToBox(QPoint image, const TView &view)
{
    return image + view.PictureOffset;
}

QRect ImageToBox(const QRect &image, const TView &view)
{
    return QRect(ImageToBox(image.topLeft(), view), image.size());
}

QPoint BoxToImage(QPoint box, const TView &view)
{
    return {box.x() + std::abs(view.PictureOffset.x()), box.y() + std::abs(view.PictureOffset.y())};
}

QRect BoxToImage(const QRect &box, const TView &view)
{
    return QRect(BoxToImage(box.topLeft(), view), box.size());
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
