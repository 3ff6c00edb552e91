#include "model/mapcheck.h"

#include "model/coords.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {
constexpr int SmallTargetSide = 24;
// Rows looked at in all, overlaps included: plenty for any real map, and a bound on the time
// the check can take for a hostile one.
constexpr qint64 WorkBudget = 20'000'000;

QString Tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("MapCheck", text, nullptr, n);
}

using TSpan = std::pair<qint64, qint64>; // [first, end) of one row

qint64 ISqrt(qint64 n)
{
    qint64 r = qint64(std::sqrt(double(n)));
    while (r * r > n)
        --r;
    while ((r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

// The pixels a browser counts as an area's, a row at a time, from the numbers in the markup.
class TAreaPixels {
public:
    explicit TAreaPixels(const TAreaValues &area)
    {
        const QVector<int> n = AreaCoords(area.Shape, area.ImageBounds);
        FCircle = IsCircle(area.Shape);
        if (FCircle) {
            FCx = n[0], FCy = n[1], FR = n[2];
            const qint64 half = HalfWidth(1); // the rows nearest the centre are the widest
            FBox = {FCx - half, FCy - half, FCx + half, FCy + half};
        } else {
            FBox = {n[0], n[1], n[2], n[3]};
        }
    }

    // Left, top, right, bottom; right and bottom exclusive.
    struct TBox {
        qint64 Left = 0, Top = 0, Right = 0, Bottom = 0;
        bool IsEmpty() const { return Left >= Right || Top >= Bottom; }
        TBox operator&(const TBox &o) const
        {
            return {std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
        }
        bool operator==(const TBox &o) const = default;
    };
    const TBox &Box() const { return FBox; }

    TSpan Row(qint64 y) const
    {
        if (y < FBox.Top || y >= FBox.Bottom)
            return {0, 0};
        if (!FCircle)
            return {FBox.Left, FBox.Right};
        const qint64 half = HalfWidth(2 * y + 1 - 2 * FCy);
        return {FCx - half, FCx + half};
    }

private:
    // A pixel's centre is inside when (2x + 1 - 2cx)^2 + dy^2 < 4r^2, dy = 2y + 1 - 2cy: the
    // row's pixels reach `half` either side of the centre. The boundary is never met exactly,
    // the centres lying on half pixels.
    qint64 HalfWidth(qint64 dy) const
    {
        const qint64 room = 4 * FR * FR - dy * dy;
        if (room <= 1)
            return 0;
        qint64 m = ISqrt(room - 1); // the widest odd 2x + 1 - 2cx that fits
        if (m % 2 == 0)
            --m;
        return (m + 1) / 2;
    }

    bool FCircle = false;
    qint64 FCx = 0, FCy = 0, FR = 0;
    TBox FBox;
};

// The union of the areas met so far, as sorted, separate spans per row.
class TCoverage {
public:
    qint64 Covered(qint64 y, TSpan s) const
    {
        const auto row = FRows.find(y);
        if (row == FRows.end())
            return 0;
        qint64 covered = 0;
        auto it = std::upper_bound(row->second.begin(), row->second.end(), s.first,
                                   [](qint64 x, const TSpan &span) { return x < span.second; });
        for (; it != row->second.end() && it->first < s.second; ++it)
            covered += std::min(it->second, s.second) - std::max(it->first, s.first);
        return covered;
    }

    void Add(qint64 y, TSpan s)
    {
        std::vector<TSpan> &row = FRows[y];
        auto first = std::lower_bound(row.begin(), row.end(), s.first, [](const TSpan &span, qint64 x) { return span.second < x; });
        auto last = first;
        while (last != row.end() && last->first <= s.second) {
            s = {std::min(s.first, last->first), std::max(s.second, last->second)};
            ++last;
        }
        row.insert(row.erase(first, last), s);
    }

private:
    std::unordered_map<qint64, std::vector<TSpan>> FRows;
};

QString AreaList(const QVector<int> &areas)
{
    QStringList names;
    for (int a : areas)
        names << QString::number(a + 1);
    const QString last = names.takeLast();
    return names.isEmpty() ? Tr("area %1").arg(last) : Tr("areas %1 and %2").arg(names.join(QStringLiteral(", ")), last);
}

bool HasSpace(const QByteArray &text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; });
}
} // namespace

QVector<TFinding> CheckMap(const TMapValues &map)
{
    QVector<TFinding> mapFindings, areaFindings;
    const auto note = [](QVector<TFinding> &to, int area, TFindingKind kind, const QString &text, QVector<int> over = {}) {
        const QString where = area < 0 ? Tr("Map: ") : Tr("Area %1: ").arg(area + 1);
        to.append({area, kind, std::move(over), where + text});
    };

    if (map.Name.contains('"'))
        note(mapFindings, -1, TFindingKind::Quote, Tr("the map name holds a double quote, which ends its attribute early; write &quot; instead"));
    if (HasSpace(map.Name))
        note(mapFindings, -1, TFindingKind::SpaceInName, Tr("the map name holds a space: HTML forbids it, and usemap will not find the map"));
    const bool picture = !map.PictureSize.isEmpty();
    if (picture && map.ImageLocation.contains('"'))
        note(mapFindings, -1, TFindingKind::Quote, Tr("the image location holds a double quote, which ends its attribute early; write &quot; instead"));

    // A browser's pointer reaches the picture's pixels only.
    using TBox = TAreaPixels::TBox;
    const TBox reach = picture ? TBox{0, 0, map.PictureSize.width(), map.PictureSize.height()}
                               : TBox{0, 0, MaxImageCoordinate, MaxImageCoordinate};
    TCoverage coverage;
    QVector<TAreaPixels> earlier;
    QVector<int> earlierIndex;
    qint64 work = 0;
    bool overlapsChecked = true;
    for (int i = 0; i < map.Areas.size(); ++i) {
        const TAreaValues &area = map.Areas[i];
        const TAreaPixels pixels(area);
        const TBox box = pixels.Box();
        const TBox reached = box & reach;
        if (box.IsEmpty()) {
            note(areaFindings, i, TFindingKind::NoSize,
                 Tr(IsCircle(area.Shape) ? "its radius is 0, so a browser never follows it"
                                         : "it has no width or no height, so a browser never follows it"));
        } else if (overlapsChecked && !reached.IsEmpty()) {
            qint64 total = 0, covered = 0;
            work += reached.Bottom - reached.Top;
            for (qint64 y = reached.Top; y < reached.Bottom; ++y) {
                TSpan s = pixels.Row(y);
                s = {std::max(s.first, reached.Left), std::min(s.second, reached.Right)};
                if (s.first < s.second) {
                    total += s.second - s.first;
                    covered += coverage.Covered(y, s);
                }
            }
            QVector<int> over;
            for (int j = 0; covered > 0 && j < earlier.size(); ++j) {
                const TBox both = reached & earlier[j].Box();
                if (both.IsEmpty())
                    continue;
                work += both.Bottom - both.Top;
                for (qint64 y = both.Top; y < both.Bottom; ++y) {
                    const TSpan a = pixels.Row(y), b = earlier[j].Row(y);
                    if (std::max({a.first, b.first, both.Left}) < std::min({a.second, b.second, both.Right})) {
                        over.append(earlierIndex[j]);
                        break;
                    }
                }
            }
            if (total > 0 && covered == total)
                note(areaFindings, i, TFindingKind::Unreachable,
                     Tr("a browser never follows it: it lies wholly under %1, earlier in the map").arg(AreaList(over)), over);
            else if (covered > 0)
                note(areaFindings, i, TFindingKind::PartlyCovered,
                     Tr("where it overlaps %1, a browser follows %1, though this area is drawn on top").arg(AreaList(over)), over);
            for (qint64 y = reached.Top; y < reached.Bottom; ++y) {
                const TSpan s = pixels.Row(y);
                if (s.first < s.second)
                    coverage.Add(y, {std::max(s.first, reached.Left), std::min(s.second, reached.Right)});
            }
            earlier.append(pixels);
            earlierIndex.append(i);
            if (work > WorkBudget) {
                overlapsChecked = false;
                note(mapFindings, -1, TFindingKind::NotChecked,
                     Tr("the areas are too many or too large to work out where they overlap; from area %1 on, overlaps are not checked").arg(i + 2));
            }
        }
        if (picture && !box.IsEmpty()) {
            if (reached.IsEmpty())
                note(areaFindings, i, TFindingKind::OutsidePicture, Tr("it lies wholly outside the picture, where no pointer reaches"));
            else if (!(reached == box))
                note(areaFindings, i, TFindingKind::PartlyOutside, Tr("part of it lies outside the picture"));
        }
        if (area.URL.isEmpty())
            note(areaFindings, i, TFindingKind::EmptyLink, Tr("its link is empty: clicked, it reloads the page"));
        if (area.Alt.isEmpty())
            note(areaFindings, i, TFindingKind::NoAlt,
                 Tr("it has no alternative text: screen readers read out its link instead, and validators report it"));
        const std::pair<const QByteArray *, const char *> values[] = {
            {&area.URL, "link"}, {&area.Target, "target"}, {&area.Title, "title"}, {&area.Alt, "alternative text"}};
        for (const auto &[value, name] : values)
            if (value->contains('"'))
                note(areaFindings, i, TFindingKind::Quote,
                     Tr("its %1 holds a double quote, which ends the attribute early; write &quot; instead").arg(Tr(name)));
        if (!box.IsEmpty() && (box.Right - box.Left < SmallTargetSide || box.Bottom - box.Top < SmallTargetSide))
            note(areaFindings, i, TFindingKind::SmallTarget,
                 Tr("it is smaller than %1 by %1 pixels, less than a pointer target should be").arg(SmallTargetSide));
    }
    return mapFindings + areaFindings;
}
