/*
 * Translates the model's pen styles to Qt's.
 */
#include "platform/graphics.h"

Qt::PenStyle PenStyleToQt(TPenStyle style)
{
    switch (style) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    case psSolid:
    case psInsideFrame: break;
    }
    // Reached by psSolid, psInsideFrame and any value outside the enum.
    return Qt::SolidLine;
}
