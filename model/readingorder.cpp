#include "model/readingorder.h"

#include "model/coords.h"

#include <QRect>
#include <algorithm>
#include <numeric>
#include <queue>

namespace {
struct TShapeBox {
    bool Circle = false;
    qint64 X1 = 0, Y1 = 0, X2 = 0, Y2 = 0; // right and bottom exclusive
    qint64 CX = 0, CY = 0, R = 0;
};

TShapeBox BoxOf(const TAreaValues &area)
{
    const QVector<int> c = AreaCoords(area.Shape, area.ImageBounds);
    TShapeBox box;
    if (c.size() == 3) {
        box.Circle = true;
        box.CX = c[0], box.CY = c[1], box.R = c[2];
        box.X1 = box.CX - box.R, box.Y1 = box.CY - box.R, box.X2 = box.CX + box.R, box.Y2 = box.CY + box.R;
    } else if (c.size() == 4) {
        box.X1 = c[0], box.Y1 = c[1], box.X2 = c[2], box.Y2 = c[3];
    }
    return box;
}

qint64 Clamp(qint64 v, qint64 lo, qint64 hi) { return std::max(lo, std::min(v, hi)); }

bool Overlap(const TShapeBox &a, const TShapeBox &b)
{
    if (a.X1 >= b.X2 || b.X1 >= a.X2 || a.Y1 >= b.Y2 || b.Y1 >= a.Y2)
        return false;
    if (a.Circle && b.Circle) {
        const qint64 dx = a.CX - b.CX, dy = a.CY - b.CY, r = a.R + b.R;
        return dx * dx + dy * dy < r * r;
    }
    if (a.Circle != b.Circle) {
        const TShapeBox &circle = a.Circle ? a : b, &rect = a.Circle ? b : a;
        // The rectangle's point nearest the centre, its last pixel inclusive.
        const qint64 dx = circle.CX - Clamp(circle.CX, rect.X1, rect.X2 - 1);
        const qint64 dy = circle.CY - Clamp(circle.CY, rect.Y1, rect.Y2 - 1);
        return dx * dx + dy * dy < circle.R * circle.R;
    }
    return true;
}

bool Empty(const TShapeBox &b) { return b.X2 <= b.X1 || b.Y2 <= b.Y1; }
} // namespace

bool AreasOverlap(const TAreaValues &a, const TAreaValues &b)
{
    const TShapeBox x = BoxOf(a), y = BoxOf(b);
    return !Empty(x) && !Empty(y) && Overlap(x, y);
}

TReadingOrder ReadingOrder(const QVector<TAreaValues> &areas, bool keepOverlaps)
{
    const int n = int(areas.size());
    QVector<TShapeBox> boxes(n);
    for (int i = 0; i < n; ++i)
        boxes[i] = BoxOf(areas[i]);

    // Lines: by top; an area whose top lies above the line's bottom so far joins it.
    QVector<int> byTop(n);
    std::iota(byTop.begin(), byTop.end(), 0);
    std::stable_sort(byTop.begin(), byTop.end(), [&](int a, int b) { return boxes[a].Y1 < boxes[b].Y1; });
    QVector<int> line(n);
    int lines = -1;
    qint64 bottom = 0;
    for (int i : byTop) {
        if (lines < 0 || boxes[i].Y1 >= bottom) {
            ++lines;
            bottom = boxes[i].Y2;
        } else {
            bottom = std::max(bottom, boxes[i].Y2);
        }
        line[i] = lines;
    }
    QVector<int> reading(n);
    std::iota(reading.begin(), reading.end(), 0);
    std::stable_sort(reading.begin(), reading.end(), [&](int a, int b) {
        return std::tie(line[a], boxes[a].X1, boxes[a].Y1) < std::tie(line[b], boxes[b].X1, boxes[b].Y1);
    });
    QVector<int> rank(n);
    for (int i = 0; i < n; ++i)
        rank[reading[i]] = i;

    // Overlapping pairs, found by a sweep over the left edges.
    QVector<int> byLeft(n);
    std::iota(byLeft.begin(), byLeft.end(), 0);
    std::sort(byLeft.begin(), byLeft.end(), [&](int a, int b) { return boxes[a].X1 < boxes[b].X1; });
    TReadingOrder result;
    QVector<QVector<int>> after(n); // the areas that must stay after each
    QVector<int> before(n, 0);
    for (int i = 0; i < n; ++i) {
        const int a = byLeft[i];
        if (Empty(boxes[a]))
            continue;
        for (int j = i + 1; j < n && boxes[byLeft[j]].X1 < boxes[a].X2; ++j) {
            const int b = byLeft[j];
            if (Empty(boxes[b]) || !Overlap(boxes[a], boxes[b]))
                continue;
            const int winner = std::min(a, b), loser = std::max(a, b);
            if (rank[winner] < rank[loser])
                continue; // reading order keeps it
            result.Changed.append({winner, loser});
            after[winner].append(loser);
            ++before[loser];
        }
    }
    std::sort(result.Changed.begin(), result.Changed.end());
    if (!keepOverlaps || result.Changed.isEmpty()) {
        result.Order = reading;
        return result;
    }
    // The reading order as near as the kept pairs allow: of the areas free to go next, the one
    // read first. The kept pairs follow the present order, so they never go round in a circle.
    std::priority_queue<int, std::vector<int>, std::greater<int>> ready; // by rank
    for (int i = 0; i < n; ++i)
        if (before[i] == 0)
            ready.push(rank[i]);
    result.Order.reserve(n);
    while (!ready.empty()) {
        const int area = reading[ready.top()];
        ready.pop();
        result.Order.append(area);
        for (int next : after[area])
            if (--before[next] == 0)
                ready.push(rank[next]);
    }
    return result;
}
