#include "model/mapsave.h"

#include "model/htmltags.h"
#include "model/mapreader.h"

#include <algorithm>

namespace {
// The markup with the page's line ends and without its last one: it takes the place of an
// element, not of a line.
QByteArray InPageText(QByteArray markup, bool crlf)
{
    markup.chop(1);
    return crlf ? markup.replace("\n", "\r\n") : markup;
}

bool UsesCrLf(const QByteArray &page)
{
    const qsizetype lf = page.indexOf('\n');
    return lf > 0 && page[lf - 1] == '\r';
}
} // namespace

TSavePlan PlanMapSave(const std::optional<QByteArray> &existing, const TMapValues &map)
{
    TSavePlan plan;
    // A file of its own always names its picture, so that opening it brings the picture back.
    TMapValues whole = map;
    whole.IncludeImage = true;
    if (!existing) {
        plan.Text = WriteMapMarkup(whole);
        return plan;
    }
    const QByteArray &page = *existing;
    const THtmlScan scan = ScanHtml(page, {"map", "img", "area"});
    const auto count = [&scan](const char *name) {
        return std::count_if(scan.Tags.begin(), scan.Tags.end(),
                             [name](const THtmlTag &t) { return !t.IsEnd && t.Name == name; });
    };
    const qsizetype maps = count("map");
    // A map file as Save Map writes it: one map, the image that uses it, nothing else.
    if (maps == 0 ? !scan.OtherTags : (maps == 1 && count("img") <= 1 && !scan.OtherTags && !scan.Text)) {
        plan.Action = TSaveAction::ReplaceWhole;
        plan.Text = WriteMapMarkup(whole);
        return plan;
    }
    plan.Action = TSaveAction::Refuse;
    plan.PageHasMaps = maps > 0;
    const TReadMap read = ReadMapMarkup(page, map.Name);
    if (!read.MapRange || (read.Problem != TMapProblem::None && read.Problem != TMapProblem::TooManyAreas))
        return plan;

    const bool crlf = UsesCrLf(page);
    struct TEdit {
        TPageRange Range;
        QByteArray Text;
    };
    QVector<TEdit> edits{{*read.MapRange, InPageText(WriteMapElement(map), crlf)}};
    const QByteArray image = WriteImageElement(map);
    if (!image.isEmpty()) {
        if (read.ImageRange)
            edits.append({*read.ImageRange, InPageText(image, crlf)});
        else // no image uses the map yet: the new one goes just before it
            edits.append({{read.MapRange->Begin, read.MapRange->Begin}, image.chopped(1) + (crlf ? "\r\n" : "\n")});
    }
    // From the end of the page back, so that each range still means what it meant.
    std::sort(edits.begin(), edits.end(), [](const TEdit &a, const TEdit &b) {
        return a.Range.Begin != b.Range.Begin ? a.Range.Begin > b.Range.Begin : a.Range.End > b.Range.End;
    });
    plan.Text = page;
    for (const TEdit &edit : edits)
        plan.Text.replace(edit.Range.Begin, edit.Range.End - edit.Range.Begin, edit.Text);
    plan.Action = TSaveAction::UpdateInPage;
    plan.PageMap = read.Name;
    return plan;
}
