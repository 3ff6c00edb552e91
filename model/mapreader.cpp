#include "model/mapreader.h"

#include "model/coords.h"

#include <QList>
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

void Collect(xmlNode *node, const char *name, QList<xmlNode *> &found)
{
    for (; node; node = node->next) {
        if (IsElement(node, name))
            found.append(node);
        Collect(node->children, name, found);
    }
}

QList<xmlNode *> Descendants(xmlNode *root, const char *name)
{
    QList<xmlNode *> found;
    if (root)
        Collect(root->children, name, found);
    return found;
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

std::optional<TAreaValues> Area(const xmlNode *node)
{
    const std::optional<TShapeType> shape = ShapeFromAttribute(Attribute(node, "shape"));
    const std::optional<QVector<qint64>> numbers = Numbers(Attribute(node, "coords").value_or(QByteArray()));
    const std::optional<QRect> bounds = shape && numbers ? AreaBounds(*shape, *numbers) : std::nullopt;
    if (!bounds)
        return std::nullopt;
    TAreaValues area;
    area.Shape = *shape;
    area.ImageBounds = *bounds;
    area.URL = Attribute(node, "href").value_or(QByteArray());
    area.Target = Attribute(node, "target").value_or(QByteArray());
    area.Title = Attribute(node, "title").value_or(QByteArray());
    return area;
}

QByteArray MapName(const xmlNode *map)
{
    return Attribute(map, "name").value_or(Attribute(map, "id").value_or(QByteArray()));
}
} // namespace

std::optional<TReadMap> ReadMapMarkup(const QByteArray &html)
{
    if (html.isEmpty() || html.size() > MaxMapFileBytes)
        return std::nullopt;
    // Texts are the system's 8-bit encoding, UTF-8; nothing is fetched, errors are recovered.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    TDoc doc(htmlReadMemory(html.constData(), int(html.size()), nullptr, "UTF-8", options), &xmlFreeDoc);
    if (!doc)
        return std::nullopt;
    xmlNode *root = xmlDocGetRootElement(doc.get());
    const QList<xmlNode *> maps = Descendants(root, "map");
    if (maps.isEmpty() && !(root && IsElement(root, "map")))
        return std::nullopt;

    xmlNode *chosen = nullptr;
    const xmlNode *image = nullptr;
    for (xmlNode *img : Descendants(root, "img")) {
        QByteArray use = Attribute(img, "usemap").value_or(QByteArray()).trimmed();
        if (use.startsWith('#'))
            use.remove(0, 1);
        for (xmlNode *map : maps)
            if (!use.isEmpty() && MapName(map) == use) {
                chosen = map;
                image = img;
                break;
            }
        if (chosen)
            break;
    }
    if (!chosen)
        chosen = maps.value(0, root);

    TReadMap result;
    result.Name = MapName(chosen);
    result.ImageUsesMap = image != nullptr;
    if (image)
        result.ImageSource = Attribute(image, "src").value_or(QByteArray());
    for (const xmlNode *node : Descendants(chosen, "area")) {
        if (std::optional<TAreaValues> area = Area(node))
            result.Areas.append(*area);
        else
            ++result.Skipped;
    }
    return result;
}
