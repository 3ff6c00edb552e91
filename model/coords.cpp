#include "model/coords.h"

#include <algorithm>
#include <cstdlib>

QPoint ImageToBox(QPoint image, QPoint pictureOffset)
{
    return image + pictureOffset;
}

QPoint BoxToImage(QPoint box, QPoint pictureOffset)
{
    return {box.x() + std::abs(pictureOffset.x()), box.y() + std::abs(pictureOffset.y())};
}

QVector<int> AreaCoords(TShapeType shape, const QRect &bounds, QPoint pictureOffset)
{
    const QPoint topLeft = BoxToImage(bounds.topLeft(), pictureOffset);
    const int w = bounds.width(), h = bounds.height();
    if (IsCircle(shape)) // C++ division truncates toward zero, as the coordinates require
        return {topLeft.x() + w / 2, topLeft.y() + h / 2, std::min(w, h) / 2};
    return {topLeft.x(), topLeft.y(), topLeft.x() + w, topLeft.y() + h};
}

QByteArray CoordinatesText(TShapeType shape, const QRect &bounds, QPoint pictureOffset)
{
    QByteArray text;
    for (int n : AreaCoords(shape, bounds, pictureOffset)) {
        if (!text.isEmpty())
            text += ',';
        text += QByteArray::number(n);
    }
    return text;
}
