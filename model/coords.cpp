#include "model/coords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {
qint64 FloorDiv(qint64 a, qint64 b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

qint64 CeilDiv(qint64 a, qint64 b)
{
    return -FloorDiv(-a, b);
}

// The box distance from the picture's corner to picture pixel i's first box pixel.
int Scaled(int i, TScale s)
{
    return int(FloorDiv(qint64(i) * s.Num, s.Den));
}

// The picture pixel under a box distance from the picture's corner.
int Unscaled(int b, TScale s)
{
    if (s.ZoomedOut())
        return int(CeilDiv(qint64(b) * s.Den, s.Num));
    return int(FloorDiv((qint64(b) + 1) * s.Den - 1, s.Num));
}

QPoint Scaled(QPoint p, TScale s) { return {Scaled(p.x(), s), Scaled(p.y(), s)}; }
QPoint Unscaled(QPoint p, TScale s) { return {Unscaled(p.x(), s), Unscaled(p.y(), s)}; }

// A rectangle from two corners, the far one excluded, as QRect(QPoint, QPoint) would not.
QRect Between(QPoint topLeft, QPoint bottomRightOutside)
{
    return QRect(topLeft, QSize(bottomRightOutside.x() - topLeft.x(), bottomRightOutside.y() - topLeft.y()));
}

int Sign(int v) { return (v > 0) - (v < 0); }
} // namespace

TScale TScale::Power(int exponent)
{
    return exponent >= 0 ? TScale{1 << exponent, 1} : TScale{1, 1 << -exponent};
}

TScale TScale::Of(qint64 num, qint64 den)
{
    const qint64 g = std::gcd(num, den);
    return {int(num / g), int(den / g)};
}

QString TScale::Text() const
{
    const double tenths = std::round(1000.0 * Num / Den);
    return QStringLiteral("%1 %").arg(tenths / 10.0);
}

QPoint ImageToBox(QPoint image, const TView &view)
{
    return Scaled(image, view.Scale) + view.PictureOffset;
}

QRect ImageToBox(const QRect &image, const TView &view)
{
    return Between(ImageToBox(image.topLeft(), view), ImageToBox(image.topLeft() + QPoint(image.width(), image.height()), view));
}

QPoint BoxToImage(QPoint box, const TView &view)
{
    // The offset is never positive, so this adds its magnitude; written as the inverse of
    // ImageToBox, it holds as well for a view a zoom is about to scroll into range.
    return Unscaled(box - view.PictureOffset, view.Scale);
}

QRect BoxToImage(const QRect &box, const TView &view)
{
    return Between(BoxToImage(box.topLeft(), view), BoxToImage(box.topLeft() + QPoint(box.width(), box.height()), view));
}

int BoxToImageDistance(int box, TScale s)
{
    const qint64 twice = 2 * qint64(std::abs(box)) * s.Den; // in halves of a picture pixel
    const qint64 whole = (twice + s.Num) / (2 * s.Num);
    return box >= 0 ? int(whole) : -int(whole);
}

int ImageRowsShownIn(int boxRows, TScale s)
{
    // Row i is shown from box row floor(i × Num / Den), so those above boxRows are the
    // i < boxRows × Den / Num.
    return boxRows <= 0 ? 0 : int((qint64(boxRows) * s.Den + s.Num - 1) / s.Num);
}

QSize PictureBoxSize(QSize picture, TScale s)
{
    // Zoomed out, up to the box pixel that shows the last picture pixel, so that a picture
    // never vanishes.
    const auto side = [s](int v) { return s.ZoomedOut() ? Scaled(v - 1, s) + 1 : Scaled(v, s); };
    return picture.isEmpty() ? QSize(0, 0) : QSize(side(picture.width()), side(picture.height()));
}

const QVector<TScale> &ZoomSteps()
{
    static const QVector<TScale> steps{{1, 8}, {1, 6}, {1, 4}, {1, 3}, {1, 2}, {2, 3}, {1, 1},
                                       {3, 2}, {2, 1}, {3, 1}, {4, 1}, {6, 1}, {8, 1}};
    return steps;
}

TScale SteppedScale(TScale scale, int steps, TScale max)
{
    const QVector<TScale> &all = ZoomSteps();
    // The level at or next beyond `scale` in the direction of travel counts as the first step
    // only when `scale` is not on it.
    TScale result = scale;
    for (; steps > 0; --steps) {
        auto next = std::find_if(all.begin(), all.end(), [&](TScale l) { return l > result; });
        if (next == all.end())
            break;
        result = *next;
    }
    for (; steps < 0; ++steps) {
        auto next = std::find_if(all.rbegin(), all.rend(), [&](TScale l) { return l < result; });
        if (next == all.rend())
            break;
        result = *next;
    }
    return std::clamp(result, std::min(MinScale, scale), std::max(max, TScale{}));
}

TScale MaxScaleFor(QSize picture)
{
    const auto fits = [&](TScale s) {
        return qint64(picture.width()) * s.Num / s.Den <= MaxImageCoordinate
            && qint64(picture.height()) * s.Num / s.Den <= MaxImageCoordinate;
    };
    const QVector<TScale> &all = ZoomSteps();
    for (auto it = all.rbegin(); it != all.rend() && *it > TScale{}; ++it)
        if (fits(*it))
            return *it;
    return TScale{};
}

TScale FitScale(QSize picture, QSize viewport, TScale max)
{
    if (picture.isEmpty())
        return TScale{};
    if (viewport.width() <= 0 || viewport.height() <= 0)
        return MinFitScale;
    // The narrower of the two ratios: that side fills the view, the other fits inside it.
    TScale fit = TScale::Of(viewport.width(), picture.width());
    const TScale tall = TScale::Of(viewport.height(), picture.height());
    if (tall < fit)
        fit = tall;
    return std::clamp(fit, MinFitScale, std::max(max, MinFitScale));
}

TView ZoomedAbout(const TView &view, TScale scale, QPoint anchor)
{
    // The point under the anchor, as an exact ratio of picture pixels, scaled anew; then kept on
    // the box pixels of the picture pixel it was over, which rounding at a scale that is not a
    // power of two could leave by one.
    const TScale from = view.Scale;
    const QPoint pixel = BoxToImage(anchor, view);
    const auto fromCorner = [&](int fromPicture, int p) {
        const int moved = int(FloorDiv(qint64(fromPicture) * from.Den * scale.Num, qint64(from.Num) * scale.Den));
        const int first = Scaled(p, scale), last = std::max(first, Scaled(p + 1, scale) - 1);
        return std::clamp(moved, first, last);
    };
    const QPoint fromPicture = anchor - view.PictureOffset;
    return {anchor - QPoint(fromCorner(fromPicture.x(), pixel.x()), fromCorner(fromPicture.y(), pixel.y())), scale};
}

QRect DraggedImageBounds(const QRect &image, const QRect &boxBefore, const QRect &boxAfter, TScale scale)
{
    const auto moved = [scale](int imageEdge, int before, int after) {
        return imageEdge + BoxToImageDistance(after - before, scale);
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

QRect KeyedImageBounds(TShapeType shape, const QRect &image, QPoint direction, int step, bool grow)
{
    if (!grow)
        return image.translated(direction * step);
    if (IsCircle(shape)) {
        const int side = std::max(0, std::min(image.width(), image.height()) + (direction.x() + direction.y()) * step);
        return QRect(image.topLeft(), QSize(side, side));
    }
    return QRect(image.topLeft(), QSize(std::max(0, image.width() + direction.x() * step),
                                        std::max(0, image.height() + direction.y() * step)));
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
