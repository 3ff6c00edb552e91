// Any bytes as a page opened with Open Map, or saved into with Save Map: never a crash or a
// hang; what comes back is a map the editor can hold, and a save keeps every byte of the page
// around the map it replaces.
#include "model/coords.h"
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

void CheckSave(const QByteArray &page)
{
    TMapValues map; // no picture: only the map element is replaced
    map.Name = "m";
    const TSavePlan plan = PlanMapSave(page, map);
    if (plan.Action != TSaveAction::UpdateInPage)
        return;
    const std::optional<TPageRange> range = ReadMapMarkup(page, map.Name).MapRange;
    if (!range || !plan.Text.startsWith(page.left(range->Begin)) || !plan.Text.endsWith(page.mid(range->End)))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray page = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    CheckRead(ReadMapMarkup(page), page.size());
    CheckSave(page);
    return 0;
}
