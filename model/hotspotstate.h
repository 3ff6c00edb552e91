// Everything the user gives a hotspot, as a plain value: what the markup writes and how the
// editor draws it.
#pragma once

#include "model/mapmarkup.h"
#include "model/pen.h"

struct THotSpotState {
    TAreaValues Area; // shape, picture bounds, link, target, title, alternative text
    TColor Color = clBlack;
    TPenStyle PenStyle = psSolid;

    bool operator==(const THotSpotState &) const = default;
};
