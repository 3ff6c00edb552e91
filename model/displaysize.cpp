/*
 * Converts hotspot bounds between picture pixels and the pixels a page shows the picture at, and
 * works out that shown size from an image's width and height attributes. Scaled takes an area's
 * numbers from AreaCoords, scales each on its axis with RoundedScale, clamps it with Bounded, and
 * BoundsOf turns the numbers back into bounds. ShownMap applies this to every area of a map.
 */
#include "model/displaysize.h"

#include "model/coords.h"

#include <algorithm>

namespace {
// Scaled numbers are kept well inside what an area may reach, so that any two of them still
// make bounds: only an area far off the picture of a hostile page ever meets the limit.
constexpr qint64 Reach = MaxImageCoordinate / 4;

// floor(n × num / den + 1/2), den > 0.
qint64 RoundedScale(qint64 n, qint64 num, qint64 den)
{
    // Doubling both sides keeps the half exact: n = 3, num = 2, den = 4 gives a = 16, b = 8, so 2.
    // C++ division truncates toward zero, so a negative a takes the ceiling form: n = -3 gives
    // -((8 + 7) / 8) = -1, which is floor(-1.5 + 1/2).
    const qint64 a = 2 * n * num + den, b = 2 * den;
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int Bounded(qint64 n)
{
    return int(std::clamp(n, -Reach, Reach));
}

// Whole pixels as a browser takes them from a dimension attribute; 0 for a fraction, a
// percentage or anything else no whole-pixel map can follow; nothing when it is not given.
std::optional<qint64> Dimension(const std::optional<QByteArray> &value)
{
    if (!value)
        return std::nullopt;
    const QByteArray text = value->trimmed();
    qsizetype end = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    // No leading digits (a sign included), more than eight of them, or digits followed by '.' or
    // '%' all give 0; "120px" gives 120.
    if (end == 0 || end > 8 || (end < text.size() && (text[end] == '.' || text[end] == '%')))
        return 0;
    return std::min<qint64>(text.left(end).toLongLong(), MaxImageCoordinate);
}
} // namespace

TDisplayScale::TDisplayScale(QSize picture, QSize shown) : FPicture(picture), FShown(BoundedDisplaySize(shown))
{
    // Both sizes must be non-empty, so that neither direction divides by zero.
    FScales = !picture.isEmpty() && !FShown.isEmpty() && FShown != picture;
    // Cross-multiplying in 64 bits compares the two axis scales without division: a 200×100
    // picture shown at 100×100 gives 10 000 ≤ 20 000, so the radius follows the width.
    FRadiusByWidth = qint64(FShown.width()) * picture.height() <= qint64(FShown.height()) * picture.width();
}

TDisplayScale TDisplayScale::Of(const TMapValues &map)
{
    return TDisplayScale(map.PictureSize, map.DisplaySize);
}

QSize BoundedDisplaySize(QSize size)
{
    return QSize(std::min(size.width(), MaxImageCoordinate), std::min(size.height(), MaxImageCoordinate));
}

QVector<int> TDisplayScale::Scaled(TShapeType shape, const QRect &bounds, bool toShown) const
{
    QVector<int> n = AreaCoords(shape, bounds);
    if (!FScales)
        return n;
    const auto by = [&](qint64 v, int picture, int shown) {
        return Bounded(toShown ? RoundedScale(v, shown, picture) : RoundedScale(v, picture, shown));
    };
    const int pw = FPicture.width(), ph = FPicture.height(), sw = FShown.width(), sh = FShown.height();
    n[0] = by(n[0], pw, sw);
    n[1] = by(n[1], ph, sh);
    if (IsCircle(shape)) {
        // In that same case a radius of 10 becomes RoundedScale(10, 100, 200) = 5.
        n[2] = FRadiusByWidth ? by(n[2], pw, sw) : by(n[2], ph, sh);
    } else {
        n[2] = by(n[2], pw, sw);
        n[3] = by(n[3], ph, sh);
    }
    return n;
}

QVector<int> TDisplayScale::ShownCoords(TShapeType shape, const QRect &imageBounds) const
{
    return Scaled(shape, imageBounds, true);
}

namespace {
QRect BoundsOf(TShapeType shape, const QVector<int> &n)
{
    // cx, cy, r give the square around the circle; x1, y1, x2, y2 have exclusive right and bottom
    // edges.
    if (IsCircle(shape))
        return QRect(n[0] - n[2], n[1] - n[2], 2 * n[2], 2 * n[2]);
    return QRect(n[0], n[1], n[2] - n[0], n[3] - n[1]);
}
} // namespace

QRect TDisplayScale::ToShown(TShapeType shape, const QRect &imageBounds) const
{
    return FScales ? BoundsOf(shape, Scaled(shape, imageBounds, true)) : imageBounds;
}

QRect TDisplayScale::ToPicture(TShapeType shape, const QRect &shownBounds) const
{
    return FScales ? BoundsOf(shape, Scaled(shape, shownBounds, false)) : shownBounds;
}

TAreaValues TDisplayScale::ToShown(TAreaValues area) const
{
    area.ImageBounds = ToShown(area.Shape, area.ImageBounds);
    return area;
}

TAreaValues TDisplayScale::ToPicture(TAreaValues area) const
{
    area.ImageBounds = ToPicture(area.Shape, area.ImageBounds);
    return area;
}

TMapValues ShownMap(const TMapValues &map)
{
    const TDisplayScale scale = TDisplayScale::Of(map);
    if (!scale.Scales())
        return map;
    TMapValues shown = map;
    shown.PictureSize = scale.Shown();
    // Cleared so that areas already in shown pixels are not scaled again.
    shown.DisplaySize = QSize();
    for (TAreaValues &area : shown.Areas)
        area = scale.ToShown(area);
    return shown;
}

QSize PageShownSize(const std::optional<QByteArray> &width, const std::optional<QByteArray> &height, QSize picture)
{
    std::optional<qint64> w = Dimension(width), h = Dimension(height);
    // A 0 from Dimension empties the whole size, even if the other attribute is good.
    if ((!w && !h) || (w && *w == 0) || (h && *h == 0))
        return {};
    if (!w || !h) {
        if (picture.isEmpty())
            return {};
        // Width "300" on a 600×400 picture gives height RoundedScale(300, 400, 600) = 200.
        if (!w)
            w = std::min<qint64>(RoundedScale(*h, picture.width(), picture.height()), MaxImageCoordinate);
        else
            h = std::min<qint64>(RoundedScale(*w, picture.height(), picture.width()), MaxImageCoordinate);
    }
    return QSize(int(*w), int(*h));
}
