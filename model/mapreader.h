// Reads an image map back out of an HTML page, with a real HTML parser.
#pragma once

#include "model/mapmarkup.h"

#include <QByteArray>
#include <optional>

// Pages larger than this are refused unread.
inline constexpr qint64 MaxMapFileBytes = 16LL * 1024 * 1024;
// The most areas one map may bring: far more than any real map, few enough to stay quick.
inline constexpr int MaxMapAreas = 10000;

// Bytes [Begin, End) of a page.
struct TPageRange {
    qsizetype Begin = 0, End = 0;
};

enum class TMapProblem {
    None,
    NoMap,        // the page holds no map element
    Unreadable,   // it has map tags, but the parser could not make elements of them
    TooManyAreas, // the map has more than MaxMapAreas areas
};

// Values (name, location, link, target, title, alternative text) are as they would be written inside a
// double-quoted attribute: the page's own text where it can be had, so that writing them back
// gives what the page gave, entities and all; a '"' from a single-quoted or unquoted attribute
// becomes &quot;.
struct TReadMap {
    TMapProblem Problem = TMapProblem::None;
    QByteArray Name;
    bool ImageUsesMap = false;  // an image element names this map
    QByteArray ImageSource;     // that image's src
    QVector<TAreaValues> Areas; // RECT and CIRCLE areas in document order
    int Skipped = 0;            // areas that cannot be held: other shapes, bad or unreachable coordinates
    int AreaCount = 0;          // area elements in the map, held or not
    // Where the map element and the image element that names it lie in the page's bytes;
    // nothing where the page's text could not be matched to its elements with certainty.
    std::optional<TPageRange> MapRange, ImageRange;
};

// The map an image's usemap names (the first such image), else the first map. Element and
// attribute names in any case, values quoted or not, nesting as deep as the page goes.
// `preferredName` (as written inside double quotes), when a map of that name exists, is
// taken instead.
TReadMap ReadMapMarkup(const QByteArray &html, const QByteArray &preferredName = {});
