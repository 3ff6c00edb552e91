/*
 * Builds the image-map HTML as bytes: an optional IMG line sized to the shown size, then a MAP
 * element with one AREA line per area. WriteMapMarkup joins the two parts, and WriteAreaTagStart
 * serves both the MAP element here and area rewriting elsewhere.
 */
#include "model/mapmarkup.h"

#include "model/coords.h"
#include "model/displaysize.h"

QByteArray FormatIfNotEmpty(const char *templ, const QByteArray &value)
{
    if (value.isEmpty())
        return {};
    QByteArray text(templ);
    // Replace only the first "%s", and never rescan the value: it may hold "%s" itself.
    const qsizetype at = text.indexOf("%s");
    // For example, " TARGET=\"%s\"" with "_top" gives " TARGET=\"_top\""; a template without "%s"
    // comes back unchanged.
    return at < 0 ? text : text.left(at) + value + text.mid(at + 2);
}

QByteArray WriteImageElement(const TMapValues &map)
{
    // A width of zero or less means no picture is loaded, so no image line is written even when
    // one is asked for.
    if (!map.IncludeImage || map.PictureSize.width() <= 0)
        return {};
    const QSize shown = TDisplayScale::Of(map).Shown();
    return "<IMG src=\"" + map.ImageLocation + "\" border=\"0\" width=\"" + QByteArray::number(shown.width())
        + "\" height=\"" + QByteArray::number(shown.height()) + "\" usemap=\"#" + map.Name + "\">\n";
}

QByteArray WriteAreaTagStart(const TAreaValues &area)
{
    return QByteArray("<AREA SHAPE=\"") + ShapeKeyword(area.Shape) + "\" COORDS=\"" + CoordinatesText(area.Shape, area.ImageBounds)
        + "\" HREF=\"" + area.URL + '"' + FormatIfNotEmpty(" TARGET=\"%s\"", area.Target)
        + FormatIfNotEmpty(" TITLE=\"%s\"", area.Title) + FormatIfNotEmpty(" ALT=\"%s\"", area.Alt);
}

QByteArray WriteMapElement(const TMapValues &map)
{
    const TDisplayScale scale = TDisplayScale::Of(map);
    QByteArray out = "<MAP NAME=\"" + map.Name + "\">\n";
    for (const TAreaValues &area : map.Areas)
        out += WriteAreaTagStart(scale.ToShown(area)) + ">\n";
    return out + "</MAP>\n";
}

QByteArray WriteMapMarkup(const TMapValues &map)
{
    return WriteImageElement(map) + WriteMapElement(map);
}
