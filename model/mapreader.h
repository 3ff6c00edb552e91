// Reads an image map back out of an HTML page, as a browser reads the page.
#pragma once

#include "model/htmlpage.h"
#include "model/mapmarkup.h"

#include <QByteArray>
#include <optional>

// Pages larger than this are refused unread: up to it, any page opens and saves in well under
// a second or two, whatever it holds.
inline constexpr qint64 MaxMapFileBytes = 4LL * 1024 * 1024;
// The most areas one map may bring: far more than any real map, few enough to stay quick.
inline constexpr int MaxMapAreas = 10000;

enum class TMapProblem {
    None,
    NoMap,        // the page holds no map element
    TooManyAreas, // the map has more than MaxMapAreas areas
    Encoding,     // the page is in an encoding Open Map does not read (Shift_JIS, GBK...)
};

// Values (name, location, link, target, title, alternative text) are as they would be written
// inside a double-quoted attribute, in UTF-8: the page's own text, so that writing them back
// gives what the page gave, entities and all; a '"' from a single-quoted or unquoted attribute
// becomes &quot;.
struct TReadMap {
    TMapProblem Problem = TMapProblem::None;
    QByteArray Encoding;        // the page's encoding, by name
    QByteArray Name;
    bool ImageUsesMap = false;  // an image element names this map
    QByteArray ImageSource;     // that image's src, as written
    QByteArray ImageSourceValue; // and as the browser reads it
    std::optional<QByteArray> ImageWidth, ImageHeight; // that image's width and height, as the browser reads them
    QVector<TAreaValues> Areas; // RECT and CIRCLE areas in document order, each with its Source
    int Skipped = 0;            // areas that cannot be held: other shapes, bad or unreachable coordinates
    int AreaCount = 0;          // area elements in the map, held or not
    bool Simplified = false;    // the page nests too deep, or has too many attributes on a tag, to be read whole
    // Where the map element (start tag to end tag, or to its last area) and the image element
    // that uses it lie in the page's bytes.
    std::optional<TPageRange> MapRange, ImageRange;
};

// The map an image's usemap names (the first such image), else the first map. Element and
// attribute names in any case, values quoted or not, nesting as deep as the page goes.
// `preferredName` (as written inside double quotes), when a map of that name exists, is
// taken instead.
TReadMap ReadMapMarkup(const QByteArray &html, const QByteArray &preferredName = {});
// The same, from a page already read.
TReadMap ReadMapMarkup(const THtmlPage &page, int map);

// The map as the editor holds it, once the page's picture is known to be `picture` (0 by 0:
// none): an image that shows it at another size gives the display size, and the areas, read
// in the pixels shown, are brought to the picture's.
TMapValues MapFromPage(const TReadMap &read, QSize picture);

// A held area as read from an area element: nothing for shapes and coordinates a hotspot
// cannot hold.
std::optional<TAreaValues> AreaFromElement(const TPageElement &area);
