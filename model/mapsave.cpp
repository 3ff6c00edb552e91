#include "model/mapsave.h"

#include "model/displaysize.h"
#include "model/htmlpage.h"
#include "model/mapreader.h"

#include <QSet>

#include <algorithm>

namespace {
struct TEdit {
    TPageRange Range;
    QByteArray Text; // in the page's encoding
};

// The page's bytes a character at a time, for the characters that make lines and indentation:
// bytes, or UTF-16 units.
class TPageLines {
public:
    TPageLines(const QByteArray &page, const THtmlEncoding &encoding) : FPage(page), FEncoding(encoding)
    {
        const bool utf16 = encoding.Kind == TEncodingKind::Utf16LE || encoding.Kind == TEncodingKind::Utf16BE;
        FWidth = utf16 ? 2 : 1;
    }

    // The white space from the start of the line to `pos`, when nothing else comes between.
    std::optional<std::pair<qsizetype, QByteArray>> Indentation(qsizetype pos) const
    {
        QByteArray indent;
        qsizetype i = pos;
        while (i - FWidth >= FEncoding.BomBytes) {
            const char16_t c = At(i - FWidth);
            if (c == ' ' || c == '\t') {
                indent.prepend(char(c));
                i -= FWidth;
            } else if (c == '\n' || c == '\r') {
                break;
            } else {
                return std::nullopt;
            }
        }
        return std::make_pair(i, indent);
    }

    // One past the line end that follows `pos` after white space only; -1 when something else
    // comes first. The end of the page ends a line.
    qsizetype EndOfLine(qsizetype pos) const
    {
        qsizetype i = pos;
        while (i + FWidth <= FPage.size()) {
            const char16_t c = At(i);
            if (c == ' ' || c == '\t') {
                i += FWidth;
            } else if (c == '\n') {
                return i + FWidth;
            } else if (c == '\r') {
                i += FWidth;
                return i + FWidth <= FPage.size() && At(i) == '\n' ? i + FWidth : i;
            } else {
                return -1;
            }
        }
        return FPage.size();
    }

    // Where the line end before the line that starts at `lineStart` begins.
    qsizetype StartOfLineEnd(qsizetype lineStart) const
    {
        qsizetype i = lineStart;
        if (i - FWidth >= FEncoding.BomBytes && At(i - FWidth) == '\n')
            i -= FWidth;
        if (i - FWidth >= FEncoding.BomBytes && At(i - FWidth) == '\r')
            i -= FWidth;
        return i;
    }

    // Where to insert before a tag's closing '>' (or "/>").
    qsizetype BeforeClose(const TPageRange &tag) const
    {
        qsizetype at = tag.End - FWidth;
        if (at - FWidth > tag.Begin && At(at - FWidth) == '/')
            at -= FWidth;
        return at;
    }

private:
    char16_t At(qsizetype i) const
    {
        if (FWidth == 1)
            return char16_t(uchar(FPage[i]));
        const uchar a = uchar(FPage[i]), b = uchar(FPage[i + 1]);
        return FEncoding.Kind == TEncodingKind::Utf16LE ? char16_t(a | b << 8) : char16_t(a << 8 | b);
    }

    const QByteArray &FPage;
    const THtmlEncoding &FEncoding;
    int FWidth = 1;
};

class TPageEditor {
public:
    TPageEditor(const QByteArray &bytes, const THtmlPage &page) : FBytes(bytes), FPage(page), FLines(bytes, page.Encoding) {}

    QByteArray Enc(const QByteArray &utf8) const { return EncodeForPage(utf8, FPage.Encoding); }
    QByteArray Bytes(const TPageRange &r) const { return FBytes.mid(r.Begin, r.End - r.Begin); }
    const TPageLines &Lines() const { return FLines; }

    void Replace(const TPageRange &range, const QByteArray &text) { FEdits.append(TEdit{range, text}); }
    void Insert(qsizetype at, const QByteArray &text) { FEdits.append(TEdit{{at, at}, text}); }

    // A tag goes, and its line with it when it stood alone there, or the line break that put it
    // on a line of its own when something follows it there.
    void Remove(const TPageRange &tag)
    {
        const auto line = FLines.Indentation(tag.Begin);
        const qsizetype end = line ? FLines.EndOfLine(tag.End) : -1;
        if (line && end >= 0 && end > tag.End)
            FEdits.append(TEdit{{line->first, end}, QByteArray()});
        else if (line)
            FEdits.append(TEdit{{FLines.StartOfLineEnd(line->first), tag.End}, QByteArray()});
        else
            FEdits.append(TEdit{tag, QByteArray()});
    }

    // An attribute's value set, written in double quotes; added before the tag's end when the
    // element has none.
    void SetAttribute(const TPageElement &element, const char *name, const QByteArray &written)
    {
        const TPageAttribute *a = element.Find(name);
        if (a && a->ValueRange)
            Replace(*a->ValueRange, Enc('"' + written + '"'));
        else if (a)
            Insert(a->Whole.End, Enc("=\"" + written + '"'));
        else
            Insert(FLines.BeforeClose(element.Tag), Enc(' ' + QByteArray(name) + "=\"" + written + '"'));
    }

    QByteArray Apply() &&
    {
        // From the end of the page back, so that each range still means what it meant; of two
        // at one place, the longer first, so an insertion there lands before what replaces it.
        std::stable_sort(FEdits.begin(), FEdits.end(), [](const TEdit &a, const TEdit &b) {
            return a.Range.Begin != b.Range.Begin ? a.Range.Begin > b.Range.Begin : a.Range.End > b.Range.End;
        });
        QByteArray text = FBytes;
        qsizetype limit = FBytes.size(); // where the edit applied last begins
        for (const TEdit &edit : FEdits) {
            // Removals of neighbouring lines may share a line end; it goes once.
            const qsizetype end = std::max(edit.Range.Begin, std::min(edit.Range.End, limit));
            text.replace(edit.Range.Begin, end - edit.Range.Begin, edit.Text);
            limit = edit.Range.Begin;
        }
        return text;
    }

private:
    const QByteArray &FBytes;
    const THtmlPage &FPage;
    TPageLines FLines;
    QVector<TEdit> FEdits;
};

// The area tag in Tavrel's form, with the attributes Tavrel does not write kept as the page
// wrote them.
QByteArray RewrittenArea(const TPageEditor &editor, const TAreaValues &area, const TDisplayScale &scale, const TPageElement *old)
{
    QByteArray text = editor.Enc(WriteAreaTagStart(scale.ToShown(area)));
    if (old) {
        for (const TPageAttribute &a : old->Attributes) {
            static const QSet<QByteArray> written = {"shape", "coords", "href", "target", "title", "alt"};
            if (!written.contains(a.Name))
                text += editor.Enc(" ") + editor.Bytes(a.Whole);
        }
    }
    return text + editor.Enc(">");
}

// Sources that can be trusted: each names a held area of this map, once; the area list may have
// put them in another order.
bool SourcesFit(const TMapValues &map, const QVector<std::optional<TAreaValues>> &held)
{
    QVector<bool> named(held.size(), false);
    for (const TAreaValues &area : map.Areas) {
        if (area.Source < 0)
            continue;
        if (area.Source >= held.size() || !held[area.Source] || named[area.Source])
            return false;
        named[area.Source] = true;
    }
    return true;
}

void EditAreas(TPageEditor &editor, const THtmlPage &page, const TPageMap &pageMap, const TMapValues &map)
{
    // Compared in picture pixels, as Open Map gave them: an area that was not touched keeps its
    // bytes whatever the rounding made of it.
    const TDisplayScale scale = TDisplayScale::Of(map);
    QVector<std::optional<TAreaValues>> held;
    for (const TPageElement &element : pageMap.Areas) {
        std::optional<TAreaValues> area = AreaFromElement(element);
        held.append(area ? std::optional(scale.ToPicture(*area)) : std::nullopt);
    }
    const bool fit = SourcesFit(map, held);
    const auto source = [fit](const TAreaValues &area) { return fit ? area.Source : -1; };

    QVector<bool> kept(held.size(), false);
    for (const TAreaValues &area : map.Areas)
        if (source(area) >= 0)
            kept[source(area)] = true;
    for (int n = 0; n < held.size(); ++n)
        if (held[n] && !kept[n])
            editor.Remove(pageMap.Areas[n].Tag);

    // What stays of the map's areas (kept, or never held), the last of which new areas follow.
    const TPageElement *last = nullptr;
    for (int n = 0; n < held.size(); ++n)
        if (!held[n] || kept[n])
            last = &pageMap.Areas[n];
    const TPageRange after = last ? last->Tag : pageMap.Element.Tag;
    // New areas line up with the areas the map had, or else with the map.
    const TPageRange lineUp = last ? last->Tag : !pageMap.Areas.isEmpty() ? pageMap.Areas.first().Tag : pageMap.Element.Tag;
    const auto afterLine = editor.Lines().Indentation(lineUp.Begin);
    const QByteArray eol = editor.Enc(page.LineEnd);

    // The kept areas' tags, in the page's order, take the kept areas in the map's order: a
    // reordered area moves whole, its bytes and the attributes Tavrel does not write with it,
    // and an area that stays in its place is left alone.
    QVector<int> places;
    for (int n = 0; n < held.size(); ++n)
        if (kept[n])
            places.append(n);
    int nextPlace = 0;

    QVector<QByteArray> pending; // new areas waiting for the next kept one, or the end
    for (const TAreaValues &area : map.Areas) {
        const int n = source(area);
        if (n < 0) {
            pending.append(RewrittenArea(editor, area, scale, nullptr));
            continue;
        }
        const int place = places[nextPlace++];
        const TPageRange tag = pageMap.Areas[place].Tag;
        if (!pending.isEmpty()) { // before this kept area, each on a line of its own if it has one
            const auto line = editor.Lines().Indentation(tag.Begin);
            const QByteArray separator = line ? eol + editor.Enc(line->second) : QByteArray();
            QByteArray text;
            for (const QByteArray &newArea : pending)
                text += newArea + separator;
            editor.Insert(tag.Begin, text);
            pending.clear();
        }
        const bool same = area == *held[n];
        if (place != n)
            editor.Replace(tag, same ? editor.Bytes(pageMap.Areas[n].Tag) : RewrittenArea(editor, area, scale, &pageMap.Areas[n]));
        else if (!same)
            editor.Replace(tag, RewrittenArea(editor, area, scale, &pageMap.Areas[n]));
    }
    if (!pending.isEmpty()) {
        const QByteArray separator = afterLine ? eol + editor.Enc(afterLine->second) : QByteArray();
        QByteArray text;
        for (const QByteArray &newArea : pending)
            text += separator + newArea;
        editor.Insert(after.End, text);
    }
}
} // namespace

TSavePlan PlanMapSave(const std::optional<QByteArray> &existing, const TMapValues &given)
{
    TSavePlan plan;
    // A file of its own always names its picture, so that opening it brings the picture back.
    TMapValues whole = given;
    whole.IncludeImage = true;
    if (!existing) {
        plan.Text = WriteMapMarkup(whole);
        return plan;
    }
    const QByteArray &bytes = *existing;
    const THtmlPage page = ReadHtmlPage(bytes);
    plan.Encoding = page.Encoding.Name;
    if (page.Encoding.Kind == TEncodingKind::Unsupported) {
        plan.Action = TSaveAction::Refuse;
        plan.Why = TRefusal::Encoding;
        return plan;
    }
    // Plain text, never a file that says its encoding. A map file is edited in place as a page
    // is, so that saving what was opened changes nothing; being the map's own, it gets its image.
    if (page.Encoding.BomBytes == 0 && page.NothingButText) {
        plan.Action = TSaveAction::ReplaceWhole;
        plan.Text = WriteMapMarkup(whole);
        return plan;
    }
    int chosen = page.FindMap(given.PageName);
    if (chosen < 0)
        chosen = page.ChooseMap(given.Name);
    if (chosen < 0) {
        plan.Action = TSaveAction::Refuse;
        plan.Why = TRefusal::NoMap;
        return plan;
    }
    const TPageMap &pageMap = page.Maps[chosen];
    const TMapValues &map = page.OnlyMapMarkup ? whole : given;
    TPageEditor editor(bytes, page);
    EditAreas(editor, page, pageMap, map);

    const TPageAttribute *nameAttribute = pageMap.Element.Find("name");
    const TPageAttribute *idAttribute = pageMap.Element.Find("id");
    const QByteArray oldName = nameAttribute ? nameAttribute->Written : idAttribute ? idAttribute->Written : QByteArray();
    const bool renamed = oldName != map.Name;
    if (renamed) {
        editor.SetAttribute(pageMap.Element, "name", map.Name);
        if (idAttribute && idAttribute->Written == oldName)
            editor.SetAttribute(pageMap.Element, "id", map.Name);
    }
    const TPageElement *image = nullptr;
    for (const TPageElement &img : page.Images) {
        if (page.MapUsedBy(img) != chosen)
            continue;
        if (!image)
            image = &img;
        if (renamed)
            editor.SetAttribute(img, "usemap", '#' + map.Name);
    }
    const bool picture = map.IncludeImage && map.PictureSize.width() > 0;
    if (picture && image) {
        // Another picture: its size replaces the old one's where the image gives one. The same
        // picture keeps the size the page shows it at. A display size is the size the areas
        // were written for, so the image always gets it.
        const TDisplayScale scale = TDisplayScale::Of(map);
        const TPageAttribute *src = image->Find("src");
        const bool another = !src || src->Written != map.ImageLocation;
        if (another)
            editor.SetAttribute(*image, "src", map.ImageLocation);
        const QSize shown = scale.Shown();
        const bool shownSo = !another && PageShownSize(image->Value("width"), image->Value("height"), map.PictureSize) == shown;
        if (another || (scale.Scales() && !shownSo)) {
            const QByteArray width = QByteArray::number(shown.width()), height = QByteArray::number(shown.height());
            const bool hasWidth = image->Find("width"), hasHeight = image->Find("height");
            // Of the two, one the browser works out from the other as wanted need not be written.
            const bool wantWidth = hasWidth
                || (scale.Scales() && (!hasHeight || PageShownSize(std::nullopt, height, map.PictureSize).width() != shown.width()));
            const bool wantHeight = hasHeight
                || (scale.Scales() && (!hasWidth || PageShownSize(width, std::nullopt, map.PictureSize).height() != shown.height()));
            // Height first: of two added at one place, the later lands before the earlier.
            for (const auto &[name, value, want] : {std::tuple{"height", height, wantHeight}, std::tuple{"width", width, wantWidth}}) {
                const TPageAttribute *a = image->Find(name);
                if (want && (!a || a->Value.trimmed() != value))
                    editor.SetAttribute(*image, name, value);
            }
        }
    } else if (picture) { // no image uses the map yet: the new one goes just before it
        const auto line = editor.Lines().Indentation(pageMap.Element.Tag.Begin);
        editor.Insert(pageMap.Element.Tag.Begin,
                      editor.Enc(WriteImageElement(map).chopped(1) + page.LineEnd + (line ? line->second : QByteArray())));
    }
    plan.Text = std::move(editor).Apply();
    plan.Action = TSaveAction::UpdateInPage;
    plan.PageMap = oldName;
    return plan;
}
