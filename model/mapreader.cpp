/*
 * Turns a page's map element back into editor values. ReadMapMarkup on raw HTML caps the size,
 * parses the page and picks a map. Its page overload fills a TReadMap with the name, the first
 * image using the map, byte ranges and the held areas. MapFromPage then converts that to
 * TMapValues in picture pixels. Areas that AreaFromElement rejects are counted as skipped, not
 * treated as errors.
 */
#include "model/mapreader.h"

#include "model/coords.h"
#include "model/displaysize.h"

#include <QRegularExpression>

namespace {
// Whole numbers separated by commas and/or spaces, as browsers read them; anything else
// (percentages, fractions, words) is malformed.
std::optional<QVector<qint64>> Numbers(const QByteArray &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    QVector<qint64> numbers;
    // "10, 20 30" gives 10, 20, 30, while "10%" fails toLongLong and yields nothing. Empty text
    // gives an empty list, not nothing.
    for (const QString &part : QString::fromLatin1(text).split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = part.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        numbers.append(n);
    }
    return numbers;
}

QByteArray Written(const TPageElement &element, const char *name)
{
    const TPageAttribute *a = element.Find(name);
    // The attribute as written in the page, or empty when the element lacks it.
    return a ? a->Written : QByteArray();
}
} // namespace

std::optional<TAreaValues> AreaFromElement(const TPageElement &area)
{
    const std::optional<TShapeType> shape = ShapeFromAttribute(area.Value("shape"));
    const std::optional<QVector<qint64>> numbers = Numbers(area.Value("coords").value_or(QByteArray()));
    // Bounds are computed only when both shape and numbers parsed, and AreaBounds may still refuse
    // them.
    const std::optional<QRect> bounds = shape && numbers ? AreaBounds(*shape, *numbers) : std::nullopt;
    if (!bounds)
        return std::nullopt;
    return TAreaValues{*shape, *bounds, Written(area, "href"), Written(area, "target"), Written(area, "title"),
                       Written(area, "alt")};
}

TReadMap ReadMapMarkup(const THtmlPage &page, int chosen)
{
    TReadMap result;
    result.Encoding = page.Encoding.Name;
    result.Simplified = page.Simplified;
    // Encoding and Simplified are already set, so they are reported even with this problem.
    if (page.Encoding.Kind == TEncodingKind::Unsupported) {
        result.Problem = TMapProblem::Encoding;
        return result;
    }
    if (chosen < 0 || chosen >= page.Maps.size()) {
        result.Problem = TMapProblem::NoMap;
        return result;
    }
    const TPageMap &map = page.Maps[chosen];
    // A name attribute is preferred; id is used only when there is no name.
    result.Name = Written(map.Element, map.Element.Find("name") ? "name" : "id");
    for (const TPageElement &image : page.Images) {
        // Only the first image whose usemap resolves to this map is taken.
        if (page.MapUsedBy(image) == chosen) {
            result.ImageUsesMap = true;
            result.ImageSource = Written(image, "src");
            result.ImageSourceValue = image.Value("src").value_or(QByteArray());
            result.ImageRange = image.Tag;
            result.ImageWidth = image.Value("width");
            result.ImageHeight = image.Value("height");
            break;
        }
    }
    result.AreaCount = int(map.Areas.size());
    // The range ends at the end tag, or else at the start tag, and is stretched to the last area
    // when that lies further on.
    qsizetype end = map.EndTag ? map.EndTag->End : map.Element.Tag.End;
    if (!map.Areas.isEmpty())
        end = std::max(end, map.Areas.last().Tag.End);
    result.MapRange = TPageRange{map.Element.Tag.Begin, end};
    // Too many areas: the count and range are still returned, but no areas.
    if (result.AreaCount > MaxMapAreas) {
        result.Problem = TMapProblem::TooManyAreas;
        return result;
    }
    for (int n = 0; n < map.Areas.size(); ++n) {
        std::optional<TAreaValues> area = AreaFromElement(map.Areas[n]);
        if (!area) {
            ++result.Skipped;
            continue;
        }
        // Source counts every area element, skipped ones included, so if area 0 is skipped, the
        // next held area gets Source 1.
        area->Source = n;
        result.Areas.append(*area);
    }
    return result;
}

TMapValues MapFromPage(const TReadMap &read, QSize picture)
{
    TMapValues map;
    map.Name = map.PageName = read.Name;
    map.ImageLocation = read.ImageSource;
    map.IncludeImage = read.ImageUsesMap;
    map.PictureSize = picture;
    if (read.ImageUsesMap)
        map.DisplaySize = PageShownSize(read.ImageWidth, read.ImageHeight, picture);
    const TDisplayScale scale = TDisplayScale::Of(map);
    // A display size that does not scale anything is dropped.
    if (!scale.Scales())
        map.DisplaySize = QSize();
    map.Areas = read.Areas;
    for (TAreaValues &area : map.Areas)
        area = scale.ToPicture(area);
    return map;
}

TReadMap ReadMapMarkup(const QByteArray &html, const QByteArray &preferredName)
{
    // Empty or oversized input is reported as NoMap without parsing.
    if (html.isEmpty() || html.size() > MaxMapFileBytes) {
        TReadMap result;
        result.Problem = TMapProblem::NoMap;
        return result;
    }
    const THtmlPage page = ReadHtmlPage(html);
    // A -1 from ChooseMap becomes NoMap in the overload.
    return ReadMapMarkup(page, page.ChooseMap(preferredName));
}
