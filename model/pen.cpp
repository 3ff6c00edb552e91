/*
 * Maps pen styles to their names and back through one table, whose entries must follow the enum's
 * order.
 */
#include "model/pen.h"

#include <array>

namespace {
constexpr std::array<const char *, PenStyleCount> PenStyleNames = {
    "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"};
}

QString PenStyleName(TPenStyle style)
{
    const int i = int(style);
    // A value outside the enum's range gives an empty name.
    return i >= 0 && i < PenStyleCount ? QString::fromLatin1(PenStyleNames[size_t(i)]) : QString();
}

std::optional<TPenStyle> PenStyleFromName(const QString &name)
{
    for (int i = 0; i < PenStyleCount; ++i)
        if (name == QLatin1String(PenStyleNames[size_t(i)]))
            return TPenStyle(i);
    return std::nullopt;
}
