// Any bytes as a page opened with Open Map: never a crash or a hang, and what comes back is a
// map the editor can hold.
#include "model/mapreader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray page = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (std::optional<TReadMap> map = ReadMapMarkup(page)) {
        for (const TAreaValues &area : map->Areas)
            if (area.Bounds.width() < 0 || area.Bounds.height() < 0 || (area.Shape != stRectangle && area.Shape != stCircle))
                __builtin_trap();
        if (map->Skipped < 0)
            __builtin_trap();
    }
    return 0;
}
