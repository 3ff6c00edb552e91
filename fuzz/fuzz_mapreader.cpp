// Any bytes as a page opened with Open Map, or saved into with Save Map: never a crash or a
// hang; what comes back is a map the editor can hold; saving what was opened changes no byte,
// and a nudged area changes nothing but that area's tag.
#include "model/coords.h"
#include "model/htmlpage.h"
#include "model/mapreader.h"
#include "model/mapsave.h"

#include <cstddef>
#include <cstdint>

namespace {
bool Reachable(int v) { return v >= -MaxImageCoordinate && v <= MaxImageCoordinate; }

void CheckRead(const TReadMap &map, qsizetype pageSize)
{
    for (const TAreaValues &area : map.Areas) {
        const QRect &b = area.ImageBounds;
        if (b.width() < 0 || b.height() < 0 || (area.Shape != stRectangle && area.Shape != stCircle)
            || !Reachable(b.x()) || !Reachable(b.y()) || !Reachable(b.x() + b.width()) || !Reachable(b.y() + b.height()))
            __builtin_trap();
        (void)CoordinatesText(area.Shape, b); // the numbers written back must not overflow
    }
    if (map.Skipped < 0 || map.Areas.size() + map.Skipped > MaxMapAreas
        || (map.Problem != TMapProblem::None && !map.Areas.isEmpty()))
        __builtin_trap();
    for (const std::optional<TPageRange> &range : {map.MapRange, map.ImageRange})
        if (range && (range->Begin < 0 || range->Begin > range->End || range->End > pageSize))
            __builtin_trap();
}

void CheckRoundTrip(const QByteArray &page, const TReadMap &read)
{
    if (read.Problem != TMapProblem::None)
        return;
    TMapValues map;
    map.Name = map.PageName = read.Name;
    map.ImageLocation = read.ImageSource;
    map.IncludeImage = read.ImageUsesMap;
    map.Areas = read.Areas;
    const TSavePlan same = PlanMapSave(page, map);
    if (same.Action != TSaveAction::UpdateInPage || same.Text != page)
        __builtin_trap();
    // The same with a picture the page may show at another size: read at that size, kept so.
    if (!read.ImageSource.isEmpty() && PlanMapSave(page, MapFromPage(read, QSize(641, 479))).Text != page)
        __builtin_trap();
    if (map.Areas.isEmpty() || map.Areas[0].ImageBounds.right() >= MaxImageCoordinate)
        return;
    map.Areas[0].ImageBounds.translate(1, 0);
    const THtmlPage html = ReadHtmlPage(page);
    const TPageRange tag = html.Maps[html.ChooseMap()].Areas[map.Areas[0].Source].Tag;
    const TSavePlan nudged = PlanMapSave(page, map);
    if (!nudged.Text.startsWith(page.left(tag.Begin)) || !nudged.Text.endsWith(page.mid(tag.End)))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray page = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const TReadMap read = ReadMapMarkup(page);
    CheckRead(read, page.size());
    CheckRoundTrip(page, read);
    TMapValues other; // a new map, with no picture: only the map element changes
    other.Name = "m";
    other.Areas = {{stRectangle, QRect(0, 0, 5, 5), "a.html", "", ""}};
    (void)PlanMapSave(page, other);
    return 0;
}
