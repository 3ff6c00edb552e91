// The image-map markup, written from plain values so it is testable without a dialog.
#pragma once

#include "model/shape.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QVector>

struct TAreaValues {
    TShapeType Shape = stRectangle;
    QRect ImageBounds;
    QByteArray URL, Target, Title;
    QByteArray Alt; // written only when not empty, so a map without it is as it always was
    // The area element of the page it was read from (its place among the map's areas), or -1
    // for one drawn here: what Save Map into that page keeps, rewrites or removes. Not a value
    // the user gives, so not compared.
    int Source = -1;

    bool operator==(const TAreaValues &o) const
    {
        return Shape == o.Shape && ImageBounds == o.ImageBounds && URL == o.URL && Target == o.Target
            && Title == o.Title && Alt == o.Alt;
    }
};

struct TMapValues {
    QByteArray Name;
    QByteArray ImageLocation;
    bool IncludeImage = false;
    QSize PictureSize;          // 0 by 0 while no picture is loaded
    // The size the page shows the picture at, when not its own: the markup is written in its
    // pixels (see displaysize.h). Empty: the picture's own.
    QSize DisplaySize;
    // False when ImageLocation names a file that was not loaded: the picture shown, whose size
    // is written, came from elsewhere.
    bool LocationLoaded = true;
    QVector<TAreaValues> Areas; // creation order
    QByteArray PageName;        // the name the map had in the page it was opened from, if any

    bool operator==(const TMapValues &) const = default;
};

// The empty string for an empty value, else templ with its one "%s" replaced by value.
QByteArray FormatIfNotEmpty(const char *templ, const QByteArray &value);

// Values go in verbatim: the caller decides what the page gets. Lines end with LF only. Sizes
// and coordinates are those of the display size, when there is one.
QByteArray WriteMapMarkup(const TMapValues &map);
// Its two parts: the image element's line (empty unless it is asked for and there is a
// picture), and the map element's lines.
QByteArray WriteImageElement(const TMapValues &map);
QByteArray WriteMapElement(const TMapValues &map);
// One area's tag, without a line end and without its '>', its numbers as they stand.
QByteArray WriteAreaTagStart(const TAreaValues &area);
