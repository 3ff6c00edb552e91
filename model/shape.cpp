/*
 * Turns a page's shape attribute into a hotspot kind, comparing trimmed lower-case words.
 */
#include "model/shape.h"

std::optional<TShapeType> ShapeFromAttribute(const std::optional<QByteArray> &value)
{
    if (!value)
        return stRectangle;
    const QByteArray word = value->trimmed().toLower();
    if (word == "rect" || word == "rectangle")
        return stRectangle;
    if (word == "circle" || word == "circ")
        return stCircle;
    // Any other word gives nothing.
    return std::nullopt;
}
