// The two kinds of area a map holds, and every name they go by: the kind a hotspot stores,
// the keyword the markup carries, the item of the shape picker, and what a page may write.
#pragma once

#include <QByteArray>
#include <optional>

// The shape control's kinds; a hotspot only ever stores stRectangle or stCircle.
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// Any kind other than a rectangle is treated as a circle.
constexpr bool IsCircle(TShapeType shape) { return shape != stRectangle; }

// SHAPE="RECT" or SHAPE="CIRCLE"; the shape picker shows the same words.
constexpr const char *ShapeKeyword(TShapeType shape) { return IsCircle(shape) ? "CIRCLE" : "RECT"; }

// The shape picker lists RECT (item 0), then CIRCLE; any item but the first is a circle.
constexpr int ShapeIndex(TShapeType shape) { return IsCircle(shape) ? 1 : 0; }
constexpr TShapeType ShapeAtIndex(int index) { return index == 0 ? stRectangle : stCircle; }

// A page's shape attribute, in any case and with spaces around it, as browsers read it: a
// missing one is a rectangle. Nothing for the shapes a hotspot cannot be (poly, default).
std::optional<TShapeType> ShapeFromAttribute(const std::optional<QByteArray> &value);
