// The order keyboard and screen-reader users expect to meet a map's areas in: top to bottom,
// then left to right. Areas whose vertical ranges overlap (one after another, as a chain)
// make one line, read left to right whatever their tops.
#pragma once

#include "model/mapmarkup.h"

#include <QVector>
#include <utility>

struct TReadingOrder {
    // The areas' present places, in the new order: Order[i] is the area that goes to place i.
    QVector<int> Order;
    // Overlapping areas whose winner the plain reading order would change, as (the area that
    // wins now, the one that would win): both by present place.
    QVector<std::pair<int, int>> Changed;
};

// With `keepOverlaps`, every overlap in Changed stays won as it is now: the order is the
// nearest to the reading order that keeps each such pair as it was. Cost: n log n, plus the
// pairs of areas whose boxes meet.
TReadingOrder ReadingOrder(const QVector<TAreaValues> &areas, bool keepOverlaps);

// Whether two areas share a pixel, judged by their shapes as the markup writes them.
bool AreasOverlap(const TAreaValues &a, const TAreaValues &b);
