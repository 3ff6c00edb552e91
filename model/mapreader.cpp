#include "model/mapreader.h"

#include "model/coords.h"
#include "model/htmltags.h"

#include <QHash>
#include <QRegularExpression>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <memory>

namespace {
using TDoc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

bool IsElement(const xmlNode *node, const char *name)
{
    // The HTML parser folds element names to lower case.
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

std::optional<QByteArray> Attribute(const xmlNode *node, const char *name)
{
    xmlChar *value = xmlGetProp(node, BAD_CAST name);
    if (!value)
        return std::nullopt;
    QByteArray text(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

// The next node after `node` in document order within `root`'s subtree, without recursion:
// a page nested thousands deep must not exhaust the stack.
xmlNode *Next(xmlNode *node, const xmlNode *root)
{
    if (node->children)
        return node->children;
    while (node != root) {
        if (node->next)
            return node->next;
        node = node->parent;
    }
    return nullptr;
}

// The elements the reader cares about, each with its place among those of its name.
struct TElements {
    QVector<xmlNode *> Maps, Images, Areas;
    QHash<const xmlNode *, int> AreasBefore; // of each map: areas earlier in the document
};

TElements Collect(xmlNode *root)
{
    TElements found;
    for (xmlNode *node = root; node; node = Next(node, root)) {
        if (IsElement(node, "map")) {
            found.AreasBefore.insert(node, int(found.Areas.size()));
            found.Maps.append(node);
        } else if (IsElement(node, "img")) {
            found.Images.append(node);
        } else if (IsElement(node, "area")) {
            found.Areas.append(node);
        }
    }
    return found;
}

int AreasWithin(xmlNode *map)
{
    int count = 0;
    for (xmlNode *node = map->children; node; node = Next(node, map))
        count += IsElement(node, "area");
    return count;
}

// Whole numbers separated by commas and/or spaces, as browsers read them; anything else
// (percentages, fractions, words) is malformed.
std::optional<QVector<qint64>> Numbers(const QByteArray &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    QVector<qint64> numbers;
    for (const QString &part : QString::fromLatin1(text).split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = part.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        numbers.append(n);
    }
    return numbers;
}

QByteArray MapName(const xmlNode *map)
{
    return Attribute(map, "name").value_or(Attribute(map, "id").value_or(QByteArray()));
}

// A decoded value as it is written inside double quotes.
QByteArray Escaped(const QByteArray &decoded)
{
    QByteArray text = decoded;
    return text.replace('&', "&amp;").replace('"', "&quot;");
}

// The page's own text of the elements the parser made, where the two can be matched: the n-th
// map, image or area element is the n-th tag of that name in the page's bytes.
class TPageText {
public:
    TPageText(const QByteArray &page, const TElements &elements) : FPage(page)
    {
        const THtmlScan scan = ScanHtml(page, {"map", "img", "area"});
        for (const THtmlTag &tag : scan.Tags) {
            if (tag.Name == "map")
                FMapTags.append(tag);
            if (!tag.IsEnd)
                (tag.Name == "map" ? FMaps : tag.Name == "img" ? FImages : FAreas).append(tag);
        }
        FMatched = FMaps.size() == elements.Maps.size() && FImages.size() == elements.Images.size()
            && FAreas.size() == elements.Areas.size();
    }

    bool HasMapTags() const { return !FMaps.isEmpty(); }

    // The value of an attribute of the n-th tag of that kind, as written inside double quotes:
    // the page's own text, if it matches what the parser read.
    QByteArray Value(const xmlNode *element, const QVector<THtmlTag> &tags, int n, const char *name) const
    {
        const std::optional<QByteArray> decoded = Attribute(element, name);
        if (!decoded)
            return {};
        if (FMatched && n < tags.size()) {
            for (const THtmlAttribute &a : TagAttributes(Tag(tags[n]))) {
                if (a.Name != name)
                    continue;
                // Text without references must read as the parser read it, and text to be
                // shown must be UTF-8; otherwise the parser's reading is taken.
                const bool plain = !a.Value.contains('&');
                if ((plain && a.Value != *decoded) || !QByteArrayView(a.Value).isValidUtf8())
                    break;
                QByteArray text = a.Value;
                return a.Quote == '"' ? text : text.replace('"', "&quot;");
            }
        }
        return Escaped(*decoded);
    }
    QByteArray MapValue(const xmlNode *e, int n, const char *name) const { return Value(e, FMaps, n, name); }
    QByteArray ImageValue(const xmlNode *e, int n, const char *name) const { return Value(e, FImages, n, name); }
    QByteArray AreaValue(const xmlNode *e, int n, const char *name) const { return Value(e, FAreas, n, name); }

    std::optional<TPageRange> ImageRange(int n) const
    {
        if (!FMatched)
            return std::nullopt;
        return TPageRange{FImages[n].Begin, FImages[n].End};
    }

    // From the n-th map's start tag to its end tag; a map the page leaves open ends with the
    // last of its areas.
    std::optional<TPageRange> MapRange(int n, int firstArea, int areaCount) const
    {
        if (!FMatched)
            return std::nullopt;
        const THtmlTag &start = FMaps[n];
        qsizetype end = areaCount > 0 ? FAreas[firstArea + areaCount - 1].End : start.End;
        int depth = 0;
        for (const THtmlTag &tag : FMapTags) {
            if (tag.Begin <= start.Begin)
                continue;
            if (!tag.IsEnd) {
                ++depth;
            } else if (depth-- == 0) {
                if (tag.Begin >= end)
                    end = tag.End;
                break;
            }
        }
        return TPageRange{start.Begin, end};
    }

private:
    QByteArrayView Tag(const THtmlTag &tag) const { return QByteArrayView(FPage).sliced(tag.Begin, tag.End - tag.Begin); }

    const QByteArray &FPage;
    QVector<THtmlTag> FMaps, FImages, FAreas, FMapTags; // the last with the maps' end tags
    bool FMatched = false;
};
} // namespace

TReadMap ReadMapMarkup(const QByteArray &html, const QByteArray &preferredName)
{
    TReadMap result;
    result.Problem = TMapProblem::NoMap;
    if (html.isEmpty() || html.size() > MaxMapFileBytes)
        return result;
    // Texts are the system's 8-bit encoding, UTF-8; nothing is fetched, errors are recovered,
    // and nesting may go as deep as the page goes.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | XML_PARSE_HUGE;
    TDoc doc(htmlReadMemory(html.constData(), int(html.size()), nullptr, "UTF-8", options), &xmlFreeDoc);
    xmlNode *root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    const TElements elements = root ? Collect(root) : TElements();
    const TPageText text(html, elements);
    if (elements.Maps.isEmpty()) {
        if (text.HasMapTags())
            result.Problem = TMapProblem::Unreadable;
        return result;
    }

    // Names are matched as a browser reads them, once each, through a table.
    QHash<QByteArray, int> mapsByName; // the first map of each name
    for (int i = 0; i < elements.Maps.size(); ++i) {
        const QByteArray name = MapName(elements.Maps[i]);
        if (!mapsByName.contains(name))
            mapsByName.insert(name, i);
    }
    int chosen = -1, image = -1;
    if (!preferredName.isEmpty()) {
        for (int i = 0; i < elements.Maps.size() && chosen < 0; ++i)
            if (text.MapValue(elements.Maps[i], i, "name") == preferredName
                || text.MapValue(elements.Maps[i], i, "id") == preferredName)
                chosen = i;
    }
    for (int i = 0; i < elements.Images.size(); ++i) {
        QByteArray use = Attribute(elements.Images[i], "usemap").value_or(QByteArray()).trimmed();
        if (use.startsWith('#'))
            use.remove(0, 1);
        const int map = use.isEmpty() ? -1 : mapsByName.value(use, -1);
        if (map >= 0 && (chosen < 0 || chosen == map)) {
            chosen = map;
            image = i;
            break;
        }
    }
    if (chosen < 0)
        chosen = 0;

    xmlNode *map = elements.Maps[chosen];
    const int firstArea = elements.AreasBefore.value(map);
    result.AreaCount = AreasWithin(map);
    result.Name = text.MapValue(map, chosen, Attribute(map, "name") ? "name" : "id");
    result.ImageUsesMap = image >= 0;
    if (image >= 0) {
        result.ImageSource = text.ImageValue(elements.Images[image], image, "src");
        result.ImageRange = text.ImageRange(image);
    }
    result.MapRange = text.MapRange(chosen, firstArea, result.AreaCount);
    if (result.AreaCount > MaxMapAreas) {
        result.Problem = TMapProblem::TooManyAreas;
        return result;
    }
    result.Problem = TMapProblem::None;
    for (int n = firstArea; n < firstArea + result.AreaCount; ++n) {
        const xmlNode *node = elements.Areas[n];
        const std::optional<TShapeType> shape = ShapeFromAttribute(Attribute(node, "shape"));
        const std::optional<QVector<qint64>> numbers = Numbers(Attribute(node, "coords").value_or(QByteArray()));
        const std::optional<QRect> bounds = shape && numbers ? AreaBounds(*shape, *numbers) : std::nullopt;
        if (!bounds) {
            ++result.Skipped;
            continue;
        }
        result.Areas.append({*shape, *bounds, text.AreaValue(node, n, "href"), text.AreaValue(node, n, "target"),
                             text.AreaValue(node, n, "title"), text.AreaValue(node, n, "alt")});
    }
    return result;
}
