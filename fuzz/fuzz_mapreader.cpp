// Any bytes as a page opened with Open Map: never a crash or a hang, and what comes back is a
// map the editor can hold.
#include "model/coords.h"
#include "model/mapreader.h"

#include <cstddef>
#include <cstdint>

namespace {
bool Reachable(int v) { return v >= -MaxImageCoordinate && v <= MaxImageCoordinate; }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray page = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (std::optional<TReadMap> map = ReadMapMarkup(page)) {
        for (const TAreaValues &area : map->Areas) {
            const QRect &b = area.ImageBounds;
            if (b.width() < 0 || b.height() < 0 || (area.Shape != stRectangle && area.Shape != stCircle)
                || !Reachable(b.x()) || !Reachable(b.y()) || !Reachable(b.x() + b.width())
                || !Reachable(b.y() + b.height()))
                __builtin_trap();
            (void)CoordinatesText(area.Shape, b); // the numbers written back must not overflow
        }
        if (map->Skipped < 0)
            __builtin_trap();
    }
    return 0;
}
