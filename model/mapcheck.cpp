#include "model/mapcheck.h"

#include "model/coords.h"
#include "model/displaysize.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

namespace {
constexpr int SmallTargetSide = 24;
// Rows and pairs looked at in all: plenty for any real map, and a bound on the time and the
// memory the check can take for a hostile one.
constexpr qint64 WorkBudget = 2'000'000;
// What judging areas again after a step may take, on the thread the user works on: a few
// milliseconds at most; past it the whole map is checked on a thread of its own.
constexpr int MaxJudgedAgain = 64;
constexpr qint64 RecheckBudget = 20'000;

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

using TBox = TAreaPixels::TBox;

// An area that takes part in the overlaps: its box lies at least partly in the picture.
struct TPiece {
    int Index;           // in the markup
    TAreaPixels Pixels;
    TBox Reached;        // its box within the picture
    bool Circle;
};

qint64 Rows(const TBox &b) { return b.Bottom - b.Top; }

// What working out a piece or a pair costs, in rows looked at; a pair of rectangles costs one.
qint64 PieceWork(const TPiece &p) { return p.Circle ? Rows(p.Reached) : 1; }
qint64 PairWork(const TPiece &a, const TPiece &b)
{
    return a.Circle || b.Circle ? Rows(a.Reached & b.Reached) + 1 : 1;
}

// Every pair of the first `count` pieces whose boxes meet, as (later, earlier) in the markup,
// by a sweep down the boxes' top and bottom edges; the boxes open at a row are kept by left
// edge in a tree of their right edges, so the ones a new box meets are found without looking
// at the others. False when the work would pass `budget` or `stop` is set. Without `pairs`
// the work is only added up, rectangles a subtree at a time; `spent` is given the work done.
bool MeetingPairs(const std::vector<TPiece> &pieces, int count, qint64 budget, const std::atomic_bool *stop,
                  std::vector<std::pair<int, int>> *pairs, qint64 *spent = nullptr)
{
    qint64 work = 0;
    for (int i = 0; i < count; ++i)
        work += PieceWork(pieces[i]);
    if (work > budget)
        return false;
    std::vector<int> byLeft(count);
    std::iota(byLeft.begin(), byLeft.end(), 0);
    std::sort(byLeft.begin(), byLeft.end(), [&](int a, int b) { return pieces[a].Reached.Left < pieces[b].Reached.Left; });
    std::vector<int> place(count);
    std::vector<qint64> lefts(count);
    for (int k = 0; k < count; ++k) {
        place[byLeft[k]] = k;
        lefts[k] = pieces[byLeft[k]].Reached.Left;
    }
    int leaves = 1;
    while (leaves < count)
        leaves *= 2;
    // Below each node, of the open boxes: the largest and least right edge, how many, how
    // many are circles.
    constexpr qint64 None = std::numeric_limits<qint64>::min();
    constexpr qint64 Most = std::numeric_limits<qint64>::max();
    std::vector<qint64> maxRight(2 * leaves, None), minRight(2 * leaves, Most);
    std::vector<int> open(2 * leaves, 0), circles(2 * leaves, 0);
    const auto set = [&](int k, bool opens) {
        const int piece = byLeft[k];
        k += leaves;
        maxRight[k] = opens ? pieces[piece].Reached.Right : None;
        minRight[k] = opens ? pieces[piece].Reached.Right : Most;
        open[k] = opens;
        circles[k] = opens && pieces[piece].Circle;
        for (k /= 2; k >= 1; k /= 2) {
            maxRight[k] = std::max(maxRight[2 * k], maxRight[2 * k + 1]);
            minRight[k] = std::min(minRight[2 * k], minRight[2 * k + 1]);
            open[k] = open[2 * k] + open[2 * k + 1];
            circles[k] = circles[2 * k] + circles[2 * k + 1];
        }
    };

    struct TEvent {
        qint64 Y;
        bool Opens;
        int Piece;
    };
    std::vector<TEvent> events;
    events.reserve(2 * count);
    for (int i = 0; i < count; ++i) {
        events.push_back({pieces[i].Reached.Top, true, i});
        events.push_back({pieces[i].Reached.Bottom, false, i});
    }
    // Bottoms are exclusive: a box closing at a row meets none opening there.
    std::sort(events.begin(), events.end(), [](const TEvent &a, const TEvent &b) {
        return a.Y != b.Y ? a.Y < b.Y : a.Opens < b.Opens;
    });

    struct TNode {
        int Node, Lo, Hi; // the node holds leaves [Lo, Hi)
    };
    std::vector<TNode> stack;
    for (size_t e = 0; e < events.size(); ++e) {
        if ((e & 1023) == 0 && stop && stop->load(std::memory_order_relaxed))
            return false;
        const TEvent &event = events[e];
        if (!event.Opens) {
            set(place[event.Piece], false);
            continue;
        }
        const TPiece &piece = pieces[event.Piece];
        // Open boxes starting left of this one's right edge and ending right of its left edge.
        const int before = int(std::lower_bound(lefts.begin(), lefts.end(), piece.Reached.Right) - lefts.begin());
        stack.assign(1, {1, 0, leaves});
        while (!stack.empty()) {
            const auto [node, lo, hi] = stack.back();
            stack.pop_back();
            if (lo >= before || maxRight[node] <= piece.Reached.Left)
                continue;
            if (!pairs && hi <= before && minRight[node] > piece.Reached.Left && !piece.Circle && circles[node] == 0) {
                work += open[node]; // rectangles all, each meeting this one
            } else if (hi - lo > 1) {
                const int mid = (lo + hi) / 2;
                stack.push_back({2 * node + 1, mid, hi});
                stack.push_back({2 * node, lo, mid});
                continue;
            } else {
                const int other = byLeft[lo];
                if (pairs)
                    pairs->emplace_back(std::max(other, event.Piece), std::min(other, event.Piece));
                work += PairWork(piece, pieces[other]);
            }
            if (work > budget)
                return false;
        }
        set(place[event.Piece], true);
    }
    if (spent)
        *spent = work;
    return true;
}

// Whether two pieces share a pixel of the picture.
bool Meet(const TPiece &a, const TPiece &b)
{
    const TBox both = a.Reached & b.Reached;
    if (both.IsEmpty())
        return false;
    if (!a.Circle && !b.Circle)
        return true;
    for (qint64 y = both.Top; y < both.Bottom; ++y) {
        const TSpan s = a.Pixels.Row(y), t = b.Pixels.Row(y);
        if (std::max({s.first, t.first, both.Left}) < std::min({s.second, t.second, both.Right}))
            return true;
    }
    return false;
}

// Whether every pixel of the picture `inner` holds is `outer`'s too.
bool Holds(const TPiece &outer, const TPiece &inner)
{
    const TBox &r = inner.Reached;
    if (!outer.Circle && !inner.Circle)
        return (r & outer.Pixels.Box()) == r;
    for (qint64 y = r.Top; y < r.Bottom; ++y) {
        const TSpan s = inner.Pixels.Row(y);
        const qint64 first = std::max(s.first, r.Left), end = std::min(s.second, r.Right);
        if (first >= end)
            continue;
        const TSpan t = outer.Pixels.Row(y);
        if (first < t.first || end > t.second)
            return false;
    }
    return true;
}

// Lengths covered at least once, of spans put in and taken out, over fixed x positions.
class TCoverCount {
public:
    explicit TCoverCount(std::vector<qint64> xs) : FXs(std::move(xs))
    {
        FCount.assign(4 * FXs.size() + 4, 0);
        FLength.assign(4 * FXs.size() + 4, 0);
    }
    void Change(TSpan s, int by) { Change(1, 0, int(FXs.size()) - 1, Place(s.first), Place(s.second), by); }
    qint64 Covered(TSpan s) const { return Covered(1, 0, int(FXs.size()) - 1, Place(s.first), Place(s.second)); }

private:
    int Place(qint64 x) const { return int(std::lower_bound(FXs.begin(), FXs.end(), x) - FXs.begin()); }
    // Node `n` stands for [FXs[lo], FXs[hi]).
    void Change(int n, int lo, int hi, int a, int b, int by)
    {
        if (b <= lo || hi <= a || lo >= hi)
            return;
        if (a <= lo && hi <= b) {
            FCount[n] += by;
        } else {
            const int mid = (lo + hi) / 2;
            Change(2 * n, lo, mid, a, b, by);
            Change(2 * n + 1, mid, hi, a, b, by);
        }
        FLength[n] = FCount[n] > 0 ? FXs[hi] - FXs[lo] : (hi - lo > 1 ? FLength[2 * n] + FLength[2 * n + 1] : 0);
    }
    qint64 Covered(int n, int lo, int hi, int a, int b) const
    {
        if (b <= lo || hi <= a || lo >= hi)
            return 0;
        if (FCount[n] > 0)
            return FXs[std::min(hi, b)] - FXs[std::max(lo, a)];
        if (a <= lo && hi <= b)
            return FLength[n];
        if (hi - lo <= 1)
            return 0;
        const int mid = (lo + hi) / 2;
        return Covered(2 * n, lo, mid, a, b) + Covered(2 * n + 1, mid, hi, a, b);
    }

    std::vector<qint64> FXs;
    std::vector<int> FCount;
    std::vector<qint64> FLength;
};

// Whether the pieces `over` together hold every pixel of `piece` in the picture: a sweep down
// its rows, where the covering spans change only at their edges, and a circle's at every row.
bool Covered(const TPiece &piece, const std::vector<const TPiece *> &over)
{
    const TBox &r = piece.Reached;
    struct TChange {
        qint64 Y;
        TSpan Span;
        int By;
    };
    std::vector<TChange> changes;
    std::vector<qint64> xs;
    const auto put = [&](qint64 top, qint64 bottom, TSpan s) {
        s = {std::max(s.first, r.Left), std::min(s.second, r.Right)};
        if (s.first >= s.second || top >= bottom)
            return;
        changes.push_back({top, s, 1});
        changes.push_back({bottom, s, -1});
        xs.push_back(s.first);
        xs.push_back(s.second);
    };
    for (const TPiece *o : over) {
        const TBox both = o->Reached & r;
        if (!o->Circle)
            put(both.Top, both.Bottom, {both.Left, both.Right});
        else
            for (qint64 y = both.Top; y < both.Bottom; ++y)
                put(y, y + 1, o->Pixels.Row(y));
    }
    const auto own = [&](qint64 y) {
        const TSpan s = piece.Pixels.Row(y);
        return TSpan{std::max(s.first, r.Left), std::min(s.second, r.Right)};
    };
    if (piece.Circle) {
        for (qint64 y = r.Top; y < r.Bottom; ++y)
            if (const TSpan s = own(y); s.first < s.second)
                xs.insert(xs.end(), {s.first, s.second});
    } else {
        xs.insert(xs.end(), {r.Left, r.Right});
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(changes.begin(), changes.end(), [](const TChange &a, const TChange &b) { return a.Y < b.Y; });

    TCoverCount cover(std::move(xs));
    size_t next = 0;
    qint64 y = r.Top;
    while (y < r.Bottom) {
        for (; next < changes.size() && changes[next].Y <= y; ++next)
            cover.Change(changes[next].Span, changes[next].By);
        // Nothing changes before the next row with a change, unless this is a circle.
        const qint64 until = piece.Circle ? y + 1 : std::min(r.Bottom, next < changes.size() ? changes[next].Y : r.Bottom);
        const TSpan s = own(y);
        if (s.first < s.second && cover.Covered(s) < s.second - s.first)
            return false;
        y = until;
    }
    return true;
}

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
// What is said of the map as a whole and of each area, worded once for the whole check and
// the check of a few areas alike.
struct TJudge {
    const TMapValues &Map; // as shown
    bool Picture;
    TBox Reach; // the pixels a browser's pointer reaches
    QString ShownAt;

    explicit TJudge(const TMapValues &shown, bool scaled)
        : Map(shown), Picture(!shown.PictureSize.isEmpty()),
          Reach(Picture ? TBox{0, 0, shown.PictureSize.width(), shown.PictureSize.height()}
                        : TBox{0, 0, MaxImageCoordinate, MaxImageCoordinate}),
          ShownAt(scaled ? Tr(", as shown at %1 × %2").arg(shown.PictureSize.width()).arg(shown.PictureSize.height()) : QString())
    {
    }

    static void Note(QVector<TFinding> &to, int area, TFindingKind kind, const QString &text, QVector<int> over = {})
    {
        const QString where = area < 0 ? Tr("Map: ") : Tr("Area %1: ").arg(area + 1);
        to.append({area, kind, std::move(over), where + text});
    }

    // The piece area `i` makes, if it takes part in the overlaps.
    std::optional<TPiece> PieceOf(int i) const
    {
        const TAreaPixels pixels(Map.Areas[i]);
        const TBox reached = pixels.Box() & Reach;
        if (pixels.Box().IsEmpty() || reached.IsEmpty())
            return std::nullopt;
        return TPiece{i, pixels, reached, IsCircle(Map.Areas[i].Shape)};
    }

    // Area `i`'s findings, given its piece when its overlaps are worked out and the earlier
    // pieces whose pixels it shares, in markup order.
    void Area(QVector<TFinding> &to, int i, const TPiece *piece, const std::vector<const TPiece *> &under) const
    {
        const TAreaValues &area = Map.Areas[i];
        const TBox box = TAreaPixels(area).Box();
        const TBox reached = box & Reach;
        if (box.IsEmpty()) {
            Note(to, i, TFindingKind::NoSize,
                 Tr(IsCircle(area.Shape) ? "its radius is 0, so a browser never follows it"
                                         : "it has no width or no height, so a browser never follows it"));
        } else if (piece) {
            QVector<int> over;
            for (const TPiece *o : under)
                over.append(o->Index);
            if (!under.empty() && Covered(*piece, under)) {
                Note(to, i, TFindingKind::Unreachable,
                     Tr("a browser never follows it: it lies wholly under %1, earlier in the map").arg(AreaList(over)), over);
            } else if (!under.empty()) {
                // Earlier areas it holds wholly are nested in it, as meant.
                QVector<int> partly;
                for (const TPiece *o : under)
                    if (!Holds(*piece, *o))
                        partly.append(o->Index);
                if (!partly.isEmpty())
                    Note(to, i, TFindingKind::PartlyCovered,
                         Tr("where it overlaps %1, a browser follows %1, though this area is drawn on top").arg(AreaList(partly)),
                         partly);
            }
        }
        if (Picture && !box.IsEmpty()) {
            if (reached.IsEmpty())
                Note(to, i, TFindingKind::OutsidePicture, Tr("it lies wholly outside the picture, where no pointer reaches"));
            else if (!(reached == box))
                Note(to, i, TFindingKind::PartlyOutside, Tr("part of it lies outside the picture"));
        }
        if (area.URL.isEmpty())
            Note(to, i, TFindingKind::EmptyLink, Tr("its link is empty: clicked, it reloads the page"));
        if (area.Alt.isEmpty())
            Note(to, i, TFindingKind::NoAlt,
                 Tr("it has no alternative text: screen readers read out its link instead, and validators report it"));
        const std::pair<const QByteArray *, const char *> values[] = {
            {&area.URL, "link"}, {&area.Target, "target"}, {&area.Title, "title"}, {&area.Alt, "alternative text"}};
        for (const auto &[value, name] : values)
            if (value->contains('"'))
                Note(to, i, TFindingKind::Quote,
                     Tr("its %1 holds a double quote, which ends the attribute early; write &quot; instead").arg(Tr(name)));
        if (!box.IsEmpty() && (box.Right - box.Left < SmallTargetSide || box.Bottom - box.Top < SmallTargetSide))
            Note(to, i, TFindingKind::SmallTarget,
                 Tr("it is smaller than %1 by %1 pixels, less than a pointer target should be").arg(SmallTargetSide) + ShownAt);
    }
};

// What a piece adds to the work of the overlaps, with each of `others` its box meets.
qint64 WorkWith(const TPiece &piece, const std::vector<TPiece> &others)
{
    qint64 work = PieceWork(piece);
    for (const TPiece &o : others)
        if (!(o.Reached & piece.Reached).IsEmpty())
            work += PairWork(piece, o);
    return work;
}
} // namespace

QVector<TFinding> CheckMap(const TMapValues &given, const std::atomic_bool *stop, qint64 *work)
{
    if (work)
        *work = -1;
    // A browser judges the areas as the page shows them.
    const TMapValues map = ShownMap(given);
    const TJudge judge(map, TDisplayScale::Of(given).Scales());
    QVector<TFinding> mapFindings, areaFindings;

    if (map.Name.contains('"'))
        TJudge::Note(mapFindings, -1, TFindingKind::Quote, Tr("the map name holds a double quote, which ends its attribute early; write &quot; instead"));
    if (HasSpace(map.Name))
        TJudge::Note(mapFindings, -1, TFindingKind::SpaceInName, Tr("the map name holds a space: HTML forbids it, and usemap will not find the map"));
    const bool picture = judge.Picture;
    if (picture && map.ImageLocation.contains('"'))
        TJudge::Note(mapFindings, -1, TFindingKind::Quote, Tr("the image location holds a double quote, which ends its attribute early; write &quot; instead"));
    if (picture && !map.LocationLoaded)
        TJudge::Note(mapFindings, -1, TFindingKind::ImageNotLoaded,
             Tr("the image location names a file that was not loaded: the width and height written are those of the picture shown"));
    if (picture && IsLocalPath(QString::fromUtf8(map.ImageLocation)))
        TJudge::Note(mapFindings, -1, TFindingKind::LocalImage,
             Tr("the image location is a path on this computer: on a web server a browser will not find it"));

    std::vector<TPiece> pieces;
    std::vector<int> pieceOf(map.Areas.size(), -1);
    for (int i = 0; i < map.Areas.size(); ++i)
        if (std::optional<TPiece> piece = judge.PieceOf(i)) {
            pieceOf[i] = int(pieces.size());
            pieces.push_back(*piece);
        }
    // The pieces whose overlaps are worked out: all of them, or as many in markup order as the
    // budget allows, found by halving (each try costs no more than the budget).
    int checked = int(pieces.size());
    qint64 spent = 0;
    const bool all = MeetingPairs(pieces, checked, WorkBudget, stop, nullptr, &spent);
    if (!all) {
        if (stop && stop->load())
            return {};
        int fits = 0, fails = checked;
        while (fails - fits > 1) {
            const int mid = (fits + fails) / 2;
            if (MeetingPairs(pieces, mid, WorkBudget, stop, nullptr))
                fits = mid;
            else if (stop && stop->load())
                return {};
            else
                fails = mid;
        }
        checked = fits;
        TJudge::Note(mapFindings, -1, TFindingKind::NotChecked,
             Tr("the areas are too many or too large to work out where they overlap; from area %1 on, overlaps are not checked")
                 .arg(pieces[checked].Index + 1));
    }
    std::vector<std::pair<int, int>> pairs;
    if (!MeetingPairs(pieces, checked, WorkBudget, stop, &pairs))
        return {}; // stopped
    std::sort(pairs.begin(), pairs.end());
    auto pair = pairs.begin();

    for (int i = 0; i < map.Areas.size(); ++i) {
        if (stop && stop->load(std::memory_order_relaxed))
            return {};
        const int p = pieceOf[i];
        std::vector<const TPiece *> under;
        if (p >= 0 && p < checked)
            for (; pair != pairs.end() && pair->first == p; ++pair)
                if (Meet(pieces[p], pieces[pair->second]))
                    under.push_back(&pieces[pair->second]);
        judge.Area(areaFindings, i, p >= 0 && p < checked ? &pieces[p] : nullptr, under);
    }
    if (work && all)
        *work = spent;
    return mapFindings + areaFindings;
}

bool RecheckMap(const TMapValues &given, const QVector<TAreaChange> &changes, QVector<TFinding> &findings, qint64 &work,
                QVector<int> *judged)
{
    if (work < 0)
        return false; // some overlaps were not worked out: which ones may differ now
    const TDisplayScale scale = TDisplayScale::Of(given);
    const TMapValues map = ShownMap(given);
    const TJudge judge(map, scale.Scales());
    const int count = int(map.Areas.size());
    // The boxes of every pixel an area may reach, a little large, to pass over the areas far
    // away without working out their pixels. Made once: they are looked through several times.
    std::vector<TBox> rough(static_cast<size_t>(count));
    for (int j = 0; j < count; ++j) {
        const QRect b = map.Areas[j].ImageBounds.normalized();
        rough[size_t(j)] = {qint64(b.x()) - 2, qint64(b.y()) - 2, qint64(b.x()) + b.width() + 2, qint64(b.y()) + b.height() + 2};
    }
    const auto piecesMeeting = [&](const TBox &near, int from, int to) {
        std::vector<TPiece> found;
        for (int j = from; j < to; ++j)
            if (!(rough[size_t(j)] & near).IsEmpty())
                if (std::optional<TPiece> piece = judge.PieceOf(j); piece && !(piece->Reached & near).IsEmpty())
                    found.push_back(*piece);
        return found;
    };

    QVector<int> again;
    qint64 newWork = work;
    bool moved = false;
    for (const TAreaChange &change : changes) {
        if (change.Index < 0 || change.Index >= count)
            return false;
        again.append(change.Index);
        const TAreaValues &after = given.Areas[change.Index];
        if (change.Before.Shape == after.Shape && change.Before.ImageBounds == after.ImageBounds)
            continue; // its words alone: only its own findings can differ
        // Its overlaps with another area that moved too would be counted from the wrong place.
        if (std::exchange(moved, true))
            return false;
        TMapValues was;
        was.PictureSize = map.PictureSize;
        was.Areas = {scale.ToShown(change.Before)};
        const std::optional<TPiece> before = TJudge(was, false).PieceOf(0);
        const std::optional<TPiece> now = judge.PieceOf(change.Index);
        // Its work with the other pieces, where it was and where it is; and the later areas
        // either place meets, which it may cover or uncover.
        for (const auto &[piece, sign] : {std::pair(before, -1), std::pair(now, 1)}) {
            if (!piece)
                continue;
            std::vector<TPiece> others = piecesMeeting(piece->Reached, 0, count);
            std::erase_if(others, [&](const TPiece &o) { return o.Index == change.Index; });
            newWork += sign * WorkWith(*piece, others);
            for (const TPiece &o : others)
                if (o.Index > change.Index)
                    again.append(o.Index);
        }
    }
    if (newWork > WorkBudget)
        return false; // the whole check would not work out every overlap
    std::sort(again.begin(), again.end());
    again.erase(std::unique(again.begin(), again.end()), again.end());
    // It runs where the user waits: a step over many areas, or over areas that many others
    // overlap, is the whole check's, on its own thread.
    if (again.size() > MaxJudgedAgain)
        return false;
    QVector<QVector<TFinding>> judgedAgain;
    qint64 judging = 0;
    for (int a : again) {
        const std::optional<TPiece> piece = judge.PieceOf(a);
        std::vector<TPiece> earlier;
        if (piece) {
            earlier = piecesMeeting(piece->Reached, 0, a);
            judging += WorkWith(*piece, earlier);
            if (judging > RecheckBudget)
                return false;
        }
        std::vector<const TPiece *> under;
        for (const TPiece &o : earlier)
            if (Meet(*piece, o))
                under.push_back(&o);
        judge.Area(judgedAgain.emplace_back(), a, piece ? &*piece : nullptr, under);
    }

    // Each area's findings in place of those it had, in the whole check's order: the map's,
    // then area by area. Seldom more or fewer than before, so seldom anything moves.
    const auto byArea = [](const TFinding &finding, int area) { return finding.Area < area; };
    qsizetype from = 0;
    for (qsizetype k = 0; k < again.size(); ++k) {
        const int a = again[k];
        QVector<TFinding> &fresh = judgedAgain[k];
        const qsizetype first = std::lower_bound(findings.begin() + from, findings.end(), a, byArea) - findings.begin();
        qsizetype end = first;
        while (end < findings.size() && findings[end].Area == a)
            ++end;
        const qsizetype common = std::min(end - first, fresh.size());
        for (qsizetype k = 0; k < common; ++k)
            findings[first + k] = std::move(fresh[k]);
        for (qsizetype k = common; k < fresh.size(); ++k)
            findings.insert(first + k, std::move(fresh[k]));
        if (end - first > common)
            findings.remove(first + common, end - first - common);
        from = first + fresh.size();
    }
    work = newWork;
    if (judged)
        *judged = again;
    return true;
}

QString LocalFileOf(const QString &location)
{
    const QString text = location.trimmed();
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(text).toLocalFile();
    // C:\ or C:/, and \\server\share: Windows paths, whatever computer reads them.
    const bool drive = text.size() >= 3 && text[0].isLetter() && text[1] == ':' && (text[2] == '\\' || text[2] == '/');
    if (drive || text.startsWith(QLatin1String("\\\\")))
        return text;
    // "/images/a.gif" is a path on the site; "/home/me/a.gif" one on this computer.
    if (text.startsWith('/') && !text.startsWith(QLatin1String("//"))) {
        const QString first = text.section('/', 1, 1);
        if (!first.isEmpty() && text.count('/') > 1 && QFileInfo(QLatin1Char('/') + first).isDir())
            return text;
    }
    return {};
}

bool IsLocalPath(const QString &location)
{
    return !LocalFileOf(location).isEmpty();
}
