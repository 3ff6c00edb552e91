// A web page read as a browser reads it: decoded as a browser decodes it, built into the tree
// an HTML5 browser builds (by gumbo), with each map, area and image where it lies in the
// page's bytes.
#pragma once

#include "model/htmlencoding.h"

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <optional>

// Bytes [Begin, End) of a page.
struct TPageRange {
    qsizetype Begin = 0, End = 0;
};

struct TPageAttribute {
    QByteArray Name;    // lower case
    QByteArray Value;   // as the browser reads it (references decoded), UTF-8
    QByteArray Written; // as it would be written inside double quotes: the page's own text, UTF-8
    TPageRange Whole;   // from the name to the end of the value, in the page's bytes
    std::optional<TPageRange> ValueRange; // the value with its quotes; nothing for a bare name
};

struct TPageElement {
    TPageRange Tag; // the start tag
    QVector<TPageAttribute> Attributes; // the first of each name, as in a browser

    const TPageAttribute *Find(const char *name) const;
    std::optional<QByteArray> Value(const char *name) const;
};

struct TPageMap {
    TPageElement Element;
    std::optional<TPageRange> EndTag;
    QByteArray Name; // the name attribute, else the id, as the browser reads it
    QVector<TPageElement> Areas; // its area elements in tree order
};

struct THtmlPage {
    THtmlEncoding Encoding;
    QVector<TPageMap> Maps;         // in tree order, outside template contents
    QVector<TPageElement> Images;   // those with a usemap, in tree order
    QByteArray LineEnd = "\n";      // the page's own, as UTF-8 text
    bool OnlyMapMarkup = false;     // nothing but map, area and image elements and white space
    bool NothingButText = false;    // no element, comment or doctype of the page's own
    bool Simplified = false;        // pathological nesting or attribute counts were cut down to read it
    QHash<QByteArray, int> MapsByName; // the first map of each name: images find their maps once each

    // The index of the map an image uses: the first map whose name is what follows the '#'.
    int MapUsedBy(const TPageElement &image) const;
    // The first map whose name (else id), as written inside double quotes, is `written`; -1 for none.
    int FindMap(const QByteArray &written) const;
    // The map Open Map shows: of the name given, if there is one; else the one the first
    // image with a usemap names; else the first.
    int ChooseMap(const QByteArray &preferredName = {}) const;
};

// Nesting past this depth, and attributes on one tag past this count, are left out of the
// tree: a browser too stops nesting (at 512), and no real page comes near either.
inline constexpr int MaxPageDepth = 128;
inline constexpr int MaxTagAttributes = 1000;

THtmlPage ReadHtmlPage(const QByteArray &page);
