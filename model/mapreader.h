// Reads an image map back out of an HTML page, with a real HTML parser.
#pragma once

#include "model/mapmarkup.h"

#include <QByteArray>
#include <optional>

// Pages larger than this are refused unread.
inline constexpr qint64 MaxMapFileBytes = 16LL * 1024 * 1024;

struct TReadMap {
    QByteArray Name;
    bool ImageUsesMap = false; // an image element names this map
    QByteArray ImageSource;    // that image's src
    QVector<TAreaValues> Areas; // RECT and CIRCLE areas in document order
    int Skipped = 0;            // areas that cannot be held: other shapes, bad or unreachable coordinates
};

// The map an image's usemap names, else the first map; nothing when the page has no map.
// Element and attribute names in any case, values quoted or not, entities decoded.
std::optional<TReadMap> ReadMapMarkup(const QByteArray &html);
