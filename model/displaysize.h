// The size a page shows the picture at, which may be other than the picture's own. A browser
// reads an area's numbers in the pixels shown (after the image's width and height), so the
// markup is written in those, while hotspots stay in picture pixels, where the user draws.
//
// Each number is scaled on its own axis by shown / own and rounded to the nearest, halves up
// (floor(n × shown / own + 1/2)). A rectangle's edges are scaled as edges, so that areas that
// touch still touch and a rectangle never grows past its neighbour; a circle's centre goes by
// its axes and its radius by the axis along which the picture is shrunk the more (the smaller
// of the two scales). Reading back divides by the same scale and rounds the same way: a page
// written here reads back to the hotspots it came from, and those write the same page again.
#pragma once

#include "model/mapmarkup.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QVector>
#include <optional>

class TDisplayScale {
public:
    TDisplayScale() = default;
    TDisplayScale(QSize picture, QSize shown);
    // The scale a map's values describe: none without a picture or a display size.
    static TDisplayScale Of(const TMapValues &map);

    // False when the page shows the picture at its own size, or nothing is known to scale by.
    bool Scales() const { return FScales; }
    QSize Picture() const { return FPicture; }
    // The size the page shows: the picture's own when nothing scales.
    QSize Shown() const { return FScales ? FShown : FPicture; }

    // The numbers written for an area (AreaCoords' order), in shown pixels.
    QVector<int> ShownCoords(TShapeType shape, const QRect &imageBounds) const;
    // An area's bounds in shown pixels, and back: bounds whose numbers are the scaled ones.
    QRect ToShown(TShapeType shape, const QRect &imageBounds) const;
    QRect ToPicture(TShapeType shape, const QRect &shownBounds) const;
    TAreaValues ToShown(TAreaValues area) const;
    TAreaValues ToPicture(TAreaValues area) const;

private:
    QVector<int> Scaled(TShapeType shape, const QRect &bounds, bool toShown) const;

    QSize FPicture, FShown;
    bool FScales = false;
    bool FRadiusByWidth = true; // the width is shrunk at least as much as the height
};

// The largest display size taken: as far as an area may reach.
QSize BoundedDisplaySize(QSize size);

// The map as the page shows it: areas and picture size in shown pixels, no display size left
// to apply. The map itself when nothing scales.
TMapValues ShownMap(const TMapValues &map);

// The size an image's width and height attributes show a picture of `picture` at: whole
// pixels (leading white space, digits, anything after them but a fraction or a percentage);
// either one missing is worked out from the picture's ratio as a browser works it out, rounded
// to the nearest. Empty when neither is given, or one given is 0 or no whole number of pixels.
QSize PageShownSize(const std::optional<QByteArray> &width, const std::optional<QByteArray> &height, QSize picture);
