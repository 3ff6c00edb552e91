// What a browser will do with a map, told before the page goes out: areas it never follows, or
// follows where the editor shows another on top, and markup that browsers, validators and
// screen readers stumble on.
#pragma once

#include "model/mapmarkup.h"

#include <QString>
#include <QVector>
#include <atomic>
#include <optional>

enum class TFindingKind {
    Unreachable,    // earlier areas cover it wholly: a browser follows them, never it
    PartlyCovered,  // earlier areas cover part of it
    NoSize,         // no width or height, or radius 0: nothing to click
    OutsidePicture, // wholly outside the picture
    PartlyOutside,  // partly outside the picture
    EmptyLink,      // HREF="" reloads the page
    NoAlt,          // no alternative text
    Quote,          // a value holds a double quote, which ends its attribute early
    SpaceInName,    // the map name holds a space: usemap will not find it
    SmallTarget,    // less than 24 by 24 pixels, the least a pointer target should be
    NotChecked,     // overlaps too many or too large to work out
    ImageNotLoaded, // the image location names a file that was refused: the size written is another picture's
    LocalImage,     // the image location is a path on this computer, or a file: URL
};

struct TFinding {
    int Area = -1; // the area's place in the markup, from 0; -1 for the map as a whole
    TFindingKind Kind = TFindingKind::NotChecked;
    QVector<int> Over; // Unreachable, PartlyCovered: the earlier areas that lie over it
    QString Text;      // "Area 3: ..." (counted from 1) or "Map: ...", in plain words
};

// Overlaps are judged in the pixels the page shows (the display size's, when there is one),
// as a browser judges them: a rectangle holds pixel (x, y) when x1 <= x < x2 and
// y1 <= y < y2, a circle when the pixel's centre lies inside it;
// where areas overlap, the first in the markup is followed. Only pixels of the picture count
// (any pixel right and below its corner while there is no picture). An area that wholly holds
// an earlier one is nested, not at fault: the inner one is meant to win there. Findings come
// area by area, the map's own first.
// The cost grows as n log n in the areas, plus the overlapping pairs found (and, for circles,
// their rows); past a bound on those, overlaps are not worked out and the map says so.
// Meant to run off the UI thread: setting `stop` makes it return early, with nothing.
// `work`, when given, is set to what working out the overlaps took, or -1 when it was not all
// worked out (or the check was stopped).
QVector<TFinding> CheckMap(const TMapValues &map, const std::atomic_bool *stop = nullptr, qint64 *work = nullptr);

// An area as it was before a step changed it.
struct TAreaChange {
    int Index = -1;
    TAreaValues Before;
};

// Brings `findings` and `work`, CheckMap's answer for the same map before `changes` (same
// areas, same map properties), up to CheckMap's answer for `map`: only the areas changed, and
// the later ones that an area moved from or to overlaps, are judged again, so a step on a big
// map costs about what the areas it touched cost. `judged` is given those areas. False, with
// nothing changed, when that cannot give CheckMap's answer (more than one area moved, or
// overlaps not all worked out before or after) or would take more than a few milliseconds
// (many areas to judge again, or many overlaps among them): the whole map is to be checked.
bool RecheckMap(const TMapValues &map, const QVector<TAreaChange> &changes, QVector<TFinding> &findings, qint64 &work,
                QVector<int> *judged = nullptr);

// A path a browser fetching the page from a web server cannot follow: a file: URL, a drive or
// network path, or an absolute path whose first folder is one of this computer's ("/home/...",
// not "/images/..." of the site).
bool IsLocalPath(const QString &location);
// The local file a location names (a file: URL made a path), or "" when it names none.
QString LocalFileOf(const QString &location);
