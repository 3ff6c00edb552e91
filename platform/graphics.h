// The drawing values as Qt paints them.
#pragma once

#include "model/pen.h"

#include <QColor>
#include <Qt>

inline QRgb ColorToRgb(TColor c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline QColor ColorToQColor(TColor c)
{
    return QColor(ColorToRgb(c));
}

// Qt's nearest pen style; psInsideFrame draws solid, like psSolid at one pixel.
Qt::PenStyle PenStyleToQt(TPenStyle style);
